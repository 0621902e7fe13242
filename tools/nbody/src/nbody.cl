// One step of the all-pairs gravitational N-body simulation. A body is a float4: its
// position in xyz and its mass in w. Each step kicks every velocity with the softened
// acceleration of all bodies (Plummer softening eps2) and then drifts the position:
// leapfrog, velocities half a step behind the positions. The self-interaction adds
// nothing (its distance is zero), so no body is skipped.
//
// Two shapes of the same step; the host picks one by device type.

// step_cpu: STEP_CPU_BODIES bodies per work-item (the host defines it, a multiple of
// 16), held in float16 registers, each body j broadcast to all lanes; a work-group is
// one work-item. The caches serve the bodies j, so there is no local memory and no
// barrier, which would defeat a CPU compiler's vectoriser. Several blocks of 16 share
// each j and keep the vector units busy while one block waits for its results.
#define BLOCKS (STEP_CPU_BODIES / 16)

__kernel __attribute__((reqd_work_group_size(1, 1, 1)))
void step_cpu(__global const float4* restrict pos, __global float4* restrict next,
              __global float4* restrict vel, float dt, float eps2, int n) {
  const int first = get_global_id(0) * STEP_CPU_BODIES;
  float lane_x[STEP_CPU_BODIES], lane_y[STEP_CPU_BODIES], lane_z[STEP_CPU_BODIES];
  for (int k = 0; k < STEP_CPU_BODIES; ++k) {
    const float4 p = pos[first + k];
    lane_x[k] = p.x;
    lane_y[k] = p.y;
    lane_z[k] = p.z;
  }
  float16 x[BLOCKS], y[BLOCKS], z[BLOCKS], ax[BLOCKS], ay[BLOCKS], az[BLOCKS];
#pragma unroll
  for (int b = 0; b < BLOCKS; ++b) {
    x[b] = vload16(b, lane_x);
    y[b] = vload16(b, lane_y);
    z[b] = vload16(b, lane_z);
    ax[b] = ay[b] = az[b] = 0.0f;
  }
  for (int j = 0; j < n; ++j) {
    const float4 q = pos[j];
#pragma unroll
    for (int b = 0; b < BLOCKS; ++b) {
      const float16 dx = q.x - x[b], dy = q.y - y[b], dz = q.z - z[b];
      const float16 r2 = fma(dx, dx, fma(dy, dy, fma(dz, dz, eps2)));
      // 1/sqrt rather than rsqrt: with fast relaxed maths it becomes the hardware
      // reciprocal square root and a Newton step, where rsqrt may stay a division.
      const float16 inv = 1.0f / sqrt(r2);
      const float16 s = q.w * inv * inv * inv;
      ax[b] = fma(dx, s, ax[b]);
      ay[b] = fma(dy, s, ay[b]);
      az[b] = fma(dz, s, az[b]);
    }
  }
#pragma unroll
  for (int b = 0; b < BLOCKS; ++b) {
    vstore16(ax[b], b, lane_x);
    vstore16(ay[b], b, lane_y);
    vstore16(az[b], b, lane_z);
  }
  for (int k = 0; k < STEP_CPU_BODIES; ++k) {
    const int i = first + k;
    float4 v = vel[i];
    v.xyz += (float3)(lane_x[k], lane_y[k], lane_z[k]) * dt;
    vel[i] = v;
    next[i] = (float4)(pos[i].xyz + v.xyz * dt, pos[i].w);
  }
}

// step_tiled: one body per work-item; the work-group loads a tile of bodies into local
// memory and every work-item reads them from there.
__kernel void step_tiled(__global const float4* restrict pos, __global float4* restrict next,
                         __global float4* restrict vel, float dt, float eps2, int n,
                         __local float4* tile) {
  const int i = get_global_id(0);
  const int lid = get_local_id(0);
  const int size = get_local_size(0);
  const float4 p = pos[i];
  float3 a = 0.0f;
  for (int base = 0; base < n; base += size) {
    tile[lid] = pos[base + lid];
    barrier(CLK_LOCAL_MEM_FENCE);
    for (int k = 0; k < size; ++k) {
      const float4 q = tile[k];
      const float3 d = q.xyz - p.xyz;
      const float r2 = fma(d.x, d.x, fma(d.y, d.y, fma(d.z, d.z, eps2)));
      const float inv = rsqrt(r2);
      a = fma(d, (float3)(q.w * inv * inv * inv), a);
    }
    barrier(CLK_LOCAL_MEM_FENCE);
  }
  float4 v = vel[i];
  v.xyz += a * dt;
  vel[i] = v;
  next[i] = (float4)(p.xyz + v.xyz * dt, p.w);
}
