// The gas giant beside VTK's flying edges: a full re-mesh of the 31^3 body (mesh, welding, normals, vertex
// colours) against flying edges on the same field, fresh and after a held beam has churned it; the same
// with the collider and the regrowth step the game runs beside it; and the
// frame cost of a held beam on a gas giant as the game runs it: the beam's area damage every frame, the
// after-update pass (re-mesh and regrowth every second frame) and, on the high tier, the impact texture
// eased and uploaded to a real (offscreen) device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/common/BenchSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/GraphicsDevice.h"
#include "game/core/Graphics.h"
#include "game/voxel/GasGiant.h"
#include "game/voxel/VoxelInterfaces.h"

#ifdef WB_HAVE_VTK
#include <vtkFloatArray.h>
#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
const char* useSequentialVtk();  // vtk_smp.cpp
#endif

namespace {

struct GasBench {
    wb::Scene scene{"gas-bench"};
    GasGiant* gas = nullptr;
    std::unique_ptr<wb::GraphicsDevice> device;

    explicit GasBench(bool high, bool withDevice = false) {
        VoxelLink::reset();
        wb::Time::reset();
        Graphics::GLES3 = high;
        if (withDevice) {
            wb::GraphicsDeviceSettings settings;
            settings.hidden = true;
            settings.width = 64;
            settings.height = 64;
            device = wb::GraphicsDevice::create(settings);
        }
        gas = &scene.createObject("Gas Giant").addComponent<GasGiant>();
        gas->Spawn(30, nullptr);
    }
    ~GasBench() {
        gas = nullptr;
        Graphics::GLES3 = false;
        VoxelLink::reset();
    }

    // A laser's tick: brush 1.5 at a point on the cloud tops that wanders slowly, as a held finger does.
    void beamTick(int frame) {
        const float a = 0.02f * static_cast<float>(frame);
        const glm::vec3 dir = glm::normalize(glm::vec3(std::cos(a), 0.3f, std::sin(a)));
        const float radius = 15.0f * gas->transform().localScale().x;
        gas->RemoveTerrain(dir * radius, 1.5f, 1.0f, false, true);
    }
    void frame(int i) {
        wb::Time::beginFrame(1.0f / 60.0f);
        scene.runStarts();
        beamTick(i);
        scene.lateUpdate();
        scene.endOfFrame();
    }
    void churn(int frames) {
        for (int i = 0; i < frames; ++i)
            frame(i);
    }
};

// The mesh as the chunks' comparison counts it: marching, welding, normals and vertex colours. The collider
// the game rebuilds beside it is timed on its own below.
void BM_GasGiant_Remesh_Ours(benchmark::State& state) {
    GasBench b(false);
    b.churn(static_cast<int>(state.range(0)));
    b.gas->stopRegen = true;  // the mesh alone, not the regrowth step
    b.gas->_meshCollider = {};
    for (auto _ : state) {
        b.gas->CreateMeshData();
        benchmark::DoNotOptimize(b.gas->_vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(b.gas->_triangles.size() / 3);
}

// What the after-update pass pays per build: the mesh, its collider and the regrowth step.
void BM_GasGiant_RemeshWithCollider(benchmark::State& state) {
    GasBench b(false);
    b.churn(120);
    for (auto _ : state) {
        b.gas->CreateMeshData();
        benchmark::DoNotOptimize(b.gas->_vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(b.gas->_triangles.size() / 3);
}

#ifdef WB_HAVE_VTK
// Our grid runs x slowest; VTK's images run x fastest, so the field is read with its axes reversed (a mirror
// image: the same triangles).
void BM_GasGiant_Remesh_VTK(benchmark::State& state) {
    GasBench b(false);
    b.churn(static_cast<int>(state.range(0)));
    std::vector<float> field = b.gas->_density;
    const char* backend = useSequentialVtk();
    vtkNew<vtkImageData> image;
    image->SetDimensions(GasGiant::kSamples, GasGiant::kSamples, GasGiant::kSamples);
    vtkNew<vtkFloatArray> scalars;
    scalars->SetArray(field.data(), static_cast<vtkIdType>(field.size()), 1);
    image->GetPointData()->SetScalars(scalars);
    vtkNew<vtkFlyingEdges3D> fe;
    fe->SetInputData(image);
    fe->SetValue(0, 0.5);
    fe->ComputeNormalsOn();
    for (auto _ : state) {
        fe->Modified();
        fe->Update();
        benchmark::DoNotOptimize(fe->GetOutput()->GetNumberOfPolys());
    }
    state.counters["triangles"] = static_cast<double>(fe->GetOutput()->GetNumberOfPolys());
    state.SetLabel(backend);
}
#endif

// One frame of a held beam on the gas giant: damage, the after-update pass, the texture on the high tier.
// Timed per frame, so the alternate frames that re-mesh and the ones that do not both count.
void BM_GasGiant_HeldBeamFrame(benchmark::State& state) {
    const bool high = state.range(0) != 0;
    GasBench b(high, high);
    if (high && !b.device) state.SetLabel("no graphics device: texture eased but not uploaded");
    b.churn(60);  // the beam has been held for a second
    int i = 60;
    for (auto _ : state)
        b.frame(i++);
    state.counters["uploads"] = static_cast<double>(b.gas->textureUploads());
    state.counters["scale"] = b.gas->transform().localScale().x;
}

BENCHMARK(BM_GasGiant_Remesh_Ours)
    ->Arg(0)
    ->Arg(120)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::percentiles);
BENCHMARK(BM_GasGiant_RemeshWithCollider)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
#ifdef WB_HAVE_VTK
BENCHMARK(BM_GasGiant_Remesh_VTK)->Arg(0)->Arg(120)->Unit(benchmark::kMicrosecond)->Apply(bench::percentiles);
#endif
BENCHMARK(BM_GasGiant_HeldBeamFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::percentiles);

}  // namespace
