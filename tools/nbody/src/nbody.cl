// One step of the all-pairs gravitational N-body simulation. A body is a float4: its
// position in xyz and its mass in w. Each step kicks every velocity with the softened
// acceleration of all bodies (Plummer softening eps2) and then drifts the position:
// leapfrog, velocities half a step behind the positions. The self-interaction adds
// nothing (its distance is zero), so no body is skipped.
//
// Two shapes of the same step; the host picks one by device type.

// step_cpu: 16 bodies per work-item in explicit float16 registers, every body j
// broadcast to all 16 lanes. The caches serve the bodies, so there is no local memory
// and no barrier; a work-group is one work-item.
__kernel __attribute__((reqd_work_group_size(1, 1, 1)))
void step_cpu(__global const float4* restrict pos, __global float4* restrict next,
              __global float4* restrict vel, float dt, float eps2, int n) {
  const int first = get_global_id(0) * 16;
  float lane_x[16], lane_y[16], lane_z[16];
  for (int k = 0; k < 16; ++k) {
    const float4 p = pos[first + k];
    lane_x[k] = p.x;
    lane_y[k] = p.y;
    lane_z[k] = p.z;
  }
  const float16 xi = vload16(0, lane_x), yi = vload16(0, lane_y), zi = vload16(0, lane_z);
  float16 ax = 0.0f, ay = 0.0f, az = 0.0f;
  for (int j = 0; j < n; ++j) {
    const float4 q = pos[j];
    const float16 dx = q.x - xi, dy = q.y - yi, dz = q.z - zi;
    const float16 r2 = fma(dx, dx, fma(dy, dy, fma(dz, dz, eps2)));
    // 1/sqrt rather than rsqrt: with fast relaxed maths it becomes the hardware
    // reciprocal square root and a Newton step, where rsqrt stays a division.
    const float16 inv = 1.0f / sqrt(r2);
    const float16 s = q.w * inv * inv * inv;
    ax = fma(dx, s, ax);
    ay = fma(dy, s, ay);
    az = fma(dz, s, az);
  }
  vstore16(ax, 0, lane_x);
  vstore16(ay, 0, lane_y);
  vstore16(az, 0, lane_z);
  for (int k = 0; k < 16; ++k) {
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
