// Collision shapes of a 20k-triangle model: building each collision type's
// shape from the model against loading it from its shape cache file. Prints
// the ratio build / load per type: above 1 the cache pays.
//
// The convex triangle mesh (type 7) is left out: Bullet cannot read it back,
// so it is never cached.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <BulletWorldImporter/btBulletWorldImporter.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "angles.h"
#include "bench_ratio.h"
#include "physic_fixtures.h"
#include "model/zav_ms3d_model.h"
#include "physics/zav_physic.h"

using koravel_test::Ms3dFixture;

namespace {

// The grid has 101 x 101 = 10201 vertices, so vertex indices, like the 20000 triangle indices, fit
// the 16-bit fields they are cast to.
constexpr int kSegments = 100;  // 100 x 100 quads: 20000 triangles
constexpr int kBands = 10;      // groups, one hull each in the compound

// A sphere of radius 5 made of latitude bands, one group per band.
Ms3dFixture SphereModel() {
    Ms3dFixture f;
    // Both loops include their end value, so the seam has two vertices per latitude and each pole
    // has 101 in one place. Triangles with two corners at a pole therefore have practically no
    // area, but they still count towards the 20000 that main checks.
    for (int lat = 0; lat <= kSegments; ++lat)
        for (int lon = 0; lon <= kSegments; ++lon) {
            const float theta = koravel_test::kPi * static_cast<float>(lat) / kSegments;
            const float phi = 2 * koravel_test::kPi * static_cast<float>(lon) / kSegments;
            Ms3dFixture::Vertex v;
            v.position[0] = 5 * std::sin(theta) * std::cos(phi);
            v.position[1] = 5 * std::cos(theta);
            v.position[2] = 5 * std::sin(theta) * std::sin(phi);
            f.vertices.push_back(v);
        }
    // Must follow the order in which the vertices were pushed, longitude running fastest: lon 3,
    // lat 2 is 2 * 101 + 3 = 205.
    auto at = [](int lon, int lat) { return static_cast<uint16_t>(lat * (kSegments + 1) + lon); };
    f.groups.resize(kBands);
    for (int lat = 0; lat < kSegments; ++lat) {
        // Ten rows of quads share a band: lat 37 gives 370 / 100 = 3, and the last row, 99, gives
        // 9, so the index stays below kBands.
        const int band = lat * kBands / kSegments;
        for (int lon = 0; lon < kSegments; ++lon) {
            const uint16_t quad[2][3] = {{at(lon, lat), at(lon + 1, lat), at(lon + 1, lat + 1)},
                                         {at(lon, lat), at(lon + 1, lat + 1), at(lon, lat + 1)}};
            for (const auto& corners : quad) {
                Ms3dFixture::Triangle t;
                for (int k = 0; k < 3; ++k)
                    t.vertexIndices[k] = corners[k];
                t.groupIndex = static_cast<uint8_t>(band);
                // The size before the push is the index this triangle is about to get, so this
                // line has to come before the push_back below.
                f.groups[band].triangles.push_back(static_cast<uint16_t>(f.triangles.size()));
                f.triangles.push_back(t);
            }
        }
    }
    for (int g = 0; g < kBands; ++g)
        f.groups[g].name = "band" + std::to_string(g);
    return f;
}

std::unique_ptr<ZAV_Ms3d_model> g_model;
// Cache file paths by collision type. main fills the map before the benchmarks run, and BM_Load
// only looks paths up.
std::map<int, std::string> g_caches;

// Times building a shape together with releasing it, since the deletion sits inside the loop;
// BM_Load likewise includes its release. The vector receives the triangle meshes made for the
// shape, which are handed over with it for deletion.
void BM_Build(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    std::vector<btTriangleMesh*> meshes;
    for (auto _ : state) {
        btCollisionShape* shape =
            ZAV_PhysicBuilidCollisionShape(g_model.get(), type, btTransform::getIdentity(), &meshes);
        if (!shape)
            state.SkipWithError("no shape");
        benchmark::DoNotOptimize(shape);
        koravel_test::DeleteBuiltShape(shape, meshes);
    }
}

void BM_Load(benchmark::State& state) {
    const std::string& path = g_caches[static_cast<int>(state.range(0))];
    for (auto _ : state) {
        // Each iteration starts without an importer and gets one from the load. The loaded shape
        // is released through that importer, not deleted directly as a built shape is.
        btBulletWorldImporter* importer = nullptr;
        btCollisionShape* shape = ZAV_PhysicLoadCollisionShape(path.c_str(), importer);
        if (!shape)
            state.SkipWithError("no shape");
        benchmark::DoNotOptimize(shape);
        ZAV_PhysicFreeLoadedShape(importer);
    }
}

// The keys are the type numbers passed to the builder. main needs each entry to build and to save,
// because one that cannot be cached ends the program before anything is timed.
const std::map<int, const char*> kTypes = {{0, "box"},      {1, "sphere"},        {2, "capsule"},
                                           {4, "cone"},     {5, "cylinder"},      {6, "triangle mesh"},
                                           {8, "hull"},     {9, "compound hulls"}};

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/koravel-bench-shapes-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string folder = pattern;
    koravel_test::ResetMs3dModule();
    g_model = koravel_test::LoadModel(SphereModel(), folder + "/sphere.ms3d");
    // Checks that the model came through loading with all 2 * 100 * 100 = 20000 triangles, so that
    // the timings belong to the stated size.
    if (!g_model || g_model->GetNumTriangles() != 2 * kSegments * kSegments) {
        fprintf(stderr, "cannot make the model\n");
        return 1;
    }
    for (const auto& [type, name] : kTypes) {
        std::vector<btTriangleMesh*> meshes;
        btCollisionShape* shape = ZAV_PhysicBuilidCollisionShape(g_model.get(), type, btTransform::getIdentity(), &meshes);
        g_caches[type] = folder + "/type" + std::to_string(type) + ".cache";
        // Every cache is written here, ahead of RunSpecifiedBenchmarks, so BM_Load measures
        // reading alone. The shape is needed only until it is saved.
        if (!ZAV_PhysicSaveCollisionShape(shape, g_caches[type].c_str(), 0)) {
            fprintf(stderr, "cannot cache type %d\n", type);
            return 1;
        }
        koravel_test::DeleteBuiltShape(shape, meshes);
        // The machine may be busy: the median of several runs is compared.
        for (auto* b : {benchmark::RegisterBenchmark("build", BM_Build), benchmark::RegisterBenchmark("load", BM_Load)})
            b->Arg(type)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [type, name] : kTypes) {
        // RatioReporter keys its medians as name/argument, so type 6 is found under "build/6" and
        // "load/6".
        const std::string arg = "/" + std::to_string(type);
        // Indexing yields 0 for a benchmark that failed or was filtered out, and the check below
        // then skips the line, which also avoids dividing by zero. Medians of 500 us to build and
        // 50 us to load would print 10.
        const double build = reporter.times["build" + arg], load = reporter.times["load" + arg];
        // The size is read while the cache files still exist, before the folder is removed.
        const auto bytes = std::filesystem::file_size(g_caches[type]);
        if (build > 0 && load > 0)
            printf("type %d %-15s build %10.3f us, load %9.1f us (%7zu bytes), build / load = %.4f\n", type, name, build,
                   load, static_cast<size_t>(bytes), build / load);
    }
    // Frees the model while main is still running; left to static destruction, it could outlive
    // globals of other source files, whose order of destruction is not fixed.
    g_model.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
