#!/usr/bin/env python3
# Turns the benchmarks' JSON files into one table: minimum, median and p90 over the repetitions with the
# counters, then the ratios against the peers (of the medians, with the ratio of the minimums beside) and
# the goals.
import json, sys

rows, order = {}, []
for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        kind = b.get("aggregate_name", "")
        if b.get("run_type") == "iteration":
            kind = "single"
        if name not in rows:
            rows[name] = {"unit": b.get("time_unit", "ns"), "counters": {}}
            order.append(name)
        r = rows[name]
        if kind in ("median", "p90", "p99", "single", "mean", "min"):
            r[kind] = b["real_time"]
        for k, v in b.items():
            if k not in ("name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
                         "iterations", "real_time", "cpu_time", "time_unit", "aggregate_name",
                         "aggregate_unit", "family_index", "per_family_instance_index", "label",
                         "error_occurred", "error_message") and isinstance(v, (int, float)):
                if kind in ("median", "single"):
                    r["counters"][k] = v
        if b.get("label"):
            r["label"] = b["label"]

def ms(name, kind="median"):
    r = rows.get(name)
    if not r:
        return None
    v = r.get(kind, r.get("single"))
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r["unit"]]
    return v * scale if v is not None else None

def fmt(v):
    return "-" if v is None else (f"{v:.4g}")

print(f"{'benchmark':58} {'min':>10} {'median':>10} {'p90':>10} unit  counters")
for n in order:
    r = rows[n]
    med = r.get("median", r.get("single"))
    c = " ".join(f"{k}={v:.4g}" for k, v in sorted(r["counters"].items()))
    print(f"{n[:58]:58} {fmt(r.get('min')):>10} {fmt(med):>10} {fmt(r.get('p90')):>10} {r['unit']:4}  {c}")

print()
print("ratios (ours / peer, same run, interleaved: median, and minimum in brackets)")
pairs = [("BM_Mesh_Ours_Chunk", "BM_Mesh_VTK_Chunk", "mesh 11^3 chunk vs flying edges"),
         ("BM_Mesh_Ours_Planet/0", "BM_Mesh_VTK_Planet/0", "mesh 27-chunk planet vs flying edges"),
         ("BM_Mesh_Ours_Planet/10", "BM_Mesh_VTK_Planet/10", "mesh planet, 10 craters"),
         ("BM_Mesh_Ours_Planet/100", "BM_Mesh_VTK_Planet/100", "mesh planet, 100 craters"),
         ("BM_Mesh_Ours_Sphere33", "BM_Mesh_VTK_Sphere33", "mesh 33^3 sphere vs flying edges"),
         ("BM_Mesh_Ours_Noise11", "BM_Mesh_VTK_Noise11", "mesh 11^3 noise vs flying edges"),
         ("BM_GasGiant_Remesh_Ours/0", "BM_GasGiant_Remesh_VTK/0", "re-mesh 31^3 gas giant vs flying edges"),
         ("BM_GasGiant_Remesh_Ours/120", "BM_GasGiant_Remesh_VTK/120", "gas giant after a held beam"),
         ("BM_ColliderRebuild_Ours", "BM_ColliderRebuild_BulletBvh", "chunk collider build vs quantised tree"),
         ("BM_ChunkRay_Ours", "BM_ChunkRay_BulletBvh", "chunk rays vs plain tree"),
         ("BM_ChunkRay_Ours", "BM_ChunkRay_BulletQuantised", "chunk rays vs quantised tree"),
         ("BM_ChunkSphere_Ours", "BM_ChunkSphere_BulletBvh", "chunk sphere contacts vs plain tree"),
         ("BM_ChunkSphere_Ours", "BM_ChunkSphere_BulletQuantised", "chunk sphere contacts vs quantised tree"),
         ("BM_Gravity_Step/1000", "BM_Gravity_ScalarReference/1000", "gravity step n=1000 vs plain per-body sum"),
         ("BM_Gravity_Step/4000", "BM_Gravity_ScalarReference/4000", "gravity step n=4000 vs plain per-body sum")]
for a, b, what in pairs:
    x, y = ms(a), ms(b)
    if x is None or y is None:
        print(f"  {what:48} (peer not built)")
        continue
    ta = rows[a]["counters"].get("triangles"); tb = rows[b]["counters"].get("triangles")
    tri = f"  triangles {ta:.0f} vs {tb:.0f}" if ta is not None and tb is not None else ""
    lo = ms(a, "min"), ms(b, "min")
    low = f" ({lo[0] / lo[1]:.2f}x)" if lo[0] and lo[1] else ""
    print(f"  {what:48} {x / y:6.2f}x{low}{tri}")

print()
print("goals")
def goal(what, value, limit, unit):
    if value is None:
        print(f"  {what:48} not measured"); return
    state = "met" if value <= limit else f"MISSED by {value - limit:.3g} {unit}"
    print(f"  {what:48} {value:8.3g} {unit} (limit {limit:g}) {state}")
def ratio(a, b):
    x, y = ms(a), ms(b)
    return None if x is None or y is None else x / y
goal("mesh 11^3 chunk / flying edges", ratio("BM_Mesh_Ours_Chunk", "BM_Mesh_VTK_Chunk"), 0.4, "x")
goal("mesh 33^3 sphere / flying edges", ratio("BM_Mesh_Ours_Sphere33", "BM_Mesh_VTK_Sphere33"), 0.8, "x")
goal("re-mesh 31^3 gas giant / flying edges", ratio("BM_GasGiant_Remesh_Ours/0", "BM_GasGiant_Remesh_VTK/0"), 1.0, "x")
goal("held beam on a gas giant, high tier", ms("BM_GasGiant_HeldBeamFrame/1"), 2.0, "ms")
goal("chunk rays / plain tree", ratio("BM_ChunkRay_Ours", "BM_ChunkRay_BulletBvh"), 1.0, "x")
goal("chunk rays / quantised tree", ratio("BM_ChunkRay_Ours", "BM_ChunkRay_BulletQuantised"), 1.0, "x")
goal("chunk collider build / quantised tree", ratio("BM_ColliderRebuild_Ours", "BM_ColliderRebuild_BulletBvh"), 0.1, "x")
goal("1000 debris spawned in one frame", ms("BM_DebrisSpawn/1000"), 5.0, "ms")
goal("shot chain, about 8 chunks", ms("BM_ShotChain"), 0.5, "ms")
goal("whole planet rebuilt with colliders", ms("BM_PlanetRebuild"), 1.5, "ms")
f = rows.get("BM_BusyFrame_EarthLaserSalvo/iterations:599/repeats:1/manual_time", {}).get("counters", {})
goal("busy frame, median", f.get("frame_median_ms"), 4.0, "ms")
goal("busy frame, worst", f.get("frame_worst_ms"), 4.0, "ms")
m = rows.get("BM_PlanetPeakRss/iterations:1/manual_time", {}).get("counters", {})
goal("planet scene peak RSS", m.get("peak_rss_mb"), 250.0, "MB")
def goal_min(what, value, limit, unit):
    if value is None:
        print(f"  {what:48} not measured"); return
    state = "met" if value >= limit else f"MISSED by {limit - value:.3g} {unit}"
    print(f"  {what:48} {value:8.3g} {unit} (at least {limit:g}) {state}")
pr = rows.get("BM_Gravity_Step/1000", {}).get("counters", {}).get("pairs_per_s")
goal_min("gravity step n=1000, pairs per second", None if pr is None else pr / 1e9, 2.0, "G/s")
goal("orbit prediction, 100 bodies x 99 steps", ms("BM_OrbitPrediction_100x99"), 0.5, "ms")
goal("solar fixed step, 1000 bodies with physics", ms("BM_SolarFixedStep_1000"), 4.0, "ms")
goal("100 solar bodies cratered in one frame", ms("BM_VoxelBody_Crater100"), 2.0, "ms")
goal("start to first frame", ms("BM_StartToFirstFrame/iterations:1/manual_time"), 1500.0, "ms")

# The drawn frame: one row per graphics level and situation, then its goals.
drawn = {}
for n, r in rows.items():
    if n.startswith("BM_DrawnFrame/"):
        parts = dict(p.split(":") for p in n.split("/")[1:3])
        drawn[(int(parts["level"]), int(parts["situation"]))] = r["counters"]
if drawn:
    names = ["idle", "laser", "salvo", "300 debris"]
    print()
    print("drawn frame, 1280x720 (median over 40 frames; draw calls, state changes, uploaded KB per frame)")
    print(f"  {'level':6} {'situation':11} {'frame ms':>9} {'worst ms':>9} {'draws':>6} {'states':>7} {'upload KB':>10}")
    for (lv, si), c in sorted(drawn.items()):
        print(f"  {lv:<6} {names[si]:11} {c.get('frame_median_ms', 0):9.2f} {c.get('frame_worst_ms', 0):9.2f} "
              f"{c.get('draw_calls', 0):6.0f} {c.get('state_changes', 0):7.0f} {c.get('uploaded_kb', 0):10.1f}")
    print()
    print("drawn-frame goals (busiest of laser, salvo and 300 debris, each level)")
    for lv in sorted({k[0] for k in drawn}):
        idle = drawn.get((lv, 0), {}).get("frame_median_ms")
        busy = [drawn[(lv, s)] for s in (1, 2, 3) if (lv, s) in drawn]
        if not busy or not idle:
            continue
        worst = max(busy, key=lambda c: c.get("frame_median_ms", 0))
        goal(f"level {lv}: busy frame / idle frame", worst.get("frame_median_ms", 0) / idle, 1.3, "x")
        goal(f"level {lv}: draw calls in the busy frame", max(c.get("draw_calls", 0) for c in busy), 150, "calls")
