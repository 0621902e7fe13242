// The device's FP32 peak: independent chains of fused multiply-adds in vectors of the
// device's native width (WIDTH, 1 to 16, from the host), enough chains per work-item to
// hide the latency where few work-items share a core, so that only the FMA units'
// throughput counts. The host sizes the work-groups and their number for the device.
#define CHAINS 12

#if WIDTH == 1
typedef float vector;
#elif WIDTH == 2
typedef float2 vector;
#elif WIDTH == 4
typedef float4 vector;
#elif WIDTH == 8
typedef float8 vector;
#elif WIDTH == 16
typedef float16 vector;
#else
#error WIDTH is 1, 2, 4, 8 or 16
#endif

__kernel void fma_peak(__global float* out, float a, float b, int rounds) {
  vector x[CHAINS];
  for (int c = 0; c < CHAINS; ++c) x[c] = (vector)(get_global_id(0) + c);
  for (int r = 0; r < rounds; ++r) {
#pragma unroll
    for (int c = 0; c < CHAINS; ++c) x[c] = fma(x[c], a, b);
  }
  vector sum = 0.0f;
  for (int c = 0; c < CHAINS; ++c) sum += x[c];
  // Every lane kept alive, in one float per work-item.
#if WIDTH == 1
  out[get_global_id(0)] = sum;
#else
  float total = 0.0f;
  for (int l = 0; l < WIDTH; ++l) total += ((float*)&sum)[l];
  out[get_global_id(0)] = total;
#endif
}
