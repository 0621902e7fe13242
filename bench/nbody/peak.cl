// The device's FP32 peak: independent chains of float16 fused multiply-adds, enough of
// them to hide the latency, so that only the FMA units' throughput counts.
#define CHAINS 12

__kernel __attribute__((reqd_work_group_size(1, 1, 1)))
void fma_peak(__global float16* out, float a, float b, int rounds) {
  float16 x[CHAINS];
  for (int c = 0; c < CHAINS; ++c) x[c] = (float16)(get_global_id(0) + c);
  for (int r = 0; r < rounds; ++r) {
#pragma unroll
    for (int c = 0; c < CHAINS; ++c) x[c] = fma(x[c], a, b);
  }
  float16 sum = 0.0f;
  for (int c = 0; c < CHAINS; ++c) sum += x[c];
  out[get_global_id(0)] = sum;  // keeps the chains alive
}
