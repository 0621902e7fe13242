// The textbook tiled all-pairs step, the yardstick: one body per work-item, float4
// positions, a tile of bodies in local memory per work-group, native_rsqrt. Its
// arguments are those of the program's kernels. It looks much like the program's
// step_tiled and is kept apart on purpose: the yardstick stays put when they change.
__kernel void textbook_step(__global const float4* pos, __global float4* next,
                            __global float4* vel, float dt, float eps2, int n,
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
      const float3 d = tile[k].xyz - p.xyz;
      const float inv = native_rsqrt(dot(d, d) + eps2);
      a += d * (tile[k].w * inv * inv * inv);
    }
    barrier(CLK_LOCAL_MEM_FENCE);
  }
  float4 v = vel[i];
  v.xyz += a * dt;
  vel[i] = v;
  next[i] = (float4)(p.xyz + v.xyz * dt, p.w);
}
