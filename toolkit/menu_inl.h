/*
 * menuItemAs is a dynamic_cast that turns both a null pointer and the wrong kind into
 * NilObjectException.
 */
#pragma once

#include "toolkit/failure.h"

namespace toolkit {

template <class T>
T& menuItemAs(MenuItem* item) {
  auto* typed = dynamic_cast<T*>(item);
  if (typed == nullptr) throw NilObjectException("menu item absent or of another kind");
  return *typed;
}

}  // namespace toolkit
