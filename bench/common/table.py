#!/usr/bin/env python3
# Turns the benchmarks' JSON files into one table: median, p90 and p99 over the repetitions with the
# counters, then the ratios against the peers and the frame-budget goals.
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
        if kind in ("median", "p90", "p99", "single", "mean"):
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

def ms(name):
    r = rows.get(name)
    if not r:
        return None
    v = r.get("median", r.get("single"))
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[r["unit"]]
    return v * scale if v is not None else None

def fmt(v):
    return "-" if v is None else (f"{v:.4g}")

print(f"{'benchmark':58} {'median':>10} {'p90':>10} {'p99':>10} unit  counters")
for n in order:
    r = rows[n]
    med = r.get("median", r.get("single"))
    c = " ".join(f"{k}={v:.4g}" for k, v in sorted(r["counters"].items()))
    print(f"{n[:58]:58} {fmt(med):>10} {fmt(r.get('p90')):>10} {fmt(r.get('p99')):>10} {r['unit']:4}  {c}")

print()
print("ratios (ours / peer, same run, median)")
pairs = [("BM_Mesh_Ours_Chunk", "BM_Mesh_VTK_Chunk", "mesh 11^3 chunk vs flying edges"),
         ("BM_Mesh_Ours_Planet/0", "BM_Mesh_VTK_Planet/0", "mesh 27-chunk planet vs flying edges"),
         ("BM_Mesh_Ours_Planet/10", "BM_Mesh_VTK_Planet/10", "mesh planet, 10 craters"),
         ("BM_Mesh_Ours_Planet/100", "BM_Mesh_VTK_Planet/100", "mesh planet, 100 craters"),
         ("BM_Mesh_Ours_Sphere33", "BM_Mesh_VTK_Sphere33", "mesh 33^3 sphere vs flying edges"),
         ("BM_Mesh_Ours_Noise11", "BM_Mesh_VTK_Noise11", "mesh 11^3 noise vs flying edges"),
         ("BM_GasGiant_Remesh_Ours/0", "BM_GasGiant_Remesh_VTK/0", "re-mesh 31^3 gas giant vs flying edges"),
         ("BM_GasGiant_Remesh_Ours/120", "BM_GasGiant_Remesh_VTK/120", "gas giant after a held beam"),
         ("BM_ColliderRebuild_Ours", "BM_ColliderRebuild_BulletBvh", "chunk collider vs btBvhTriangleMeshShape"),
         ("BM_Gravity_Step/1000", "BM_Gravity_ScalarReference/1000", "gravity step n=1000 vs plain per-body sum"),
         ("BM_Gravity_Step/4000", "BM_Gravity_ScalarReference/4000", "gravity step n=4000 vs plain per-body sum")]
for a, b, what in pairs:
    x, y = ms(a), ms(b)
    if x is None or y is None:
        print(f"  {what:48} (peer not built)")
        continue
    ta = rows[a]["counters"].get("triangles"); tb = rows[b]["counters"].get("triangles")
    tri = f"  triangles {ta:.0f} vs {tb:.0f}" if ta is not None and tb is not None else ""
    print(f"  {what:48} {x / y:6.2f}x{tri}")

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
goal("mesh 33^3 sphere / flying edges", ratio("BM_Mesh_Ours_Sphere33", "BM_Mesh_VTK_Sphere33"), 1.0, "x")
goal("re-mesh 31^3 gas giant / flying edges", ratio("BM_GasGiant_Remesh_Ours/0", "BM_GasGiant_Remesh_VTK/0"), 1.0, "x")
goal("held beam on a gas giant, high tier", ms("BM_GasGiant_HeldBeamFrame/1"), 2.0, "ms")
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
goal("start to first frame", ms("BM_StartToFirstFrame/iterations:1/manual_time"), 1500.0, "ms")
