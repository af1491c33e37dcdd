// Loading MS3D models: the engine's reader against Assimp's MS3D importer
// (without post-processing), on models of about 1k, 20k and 60k triangles
// written by the engine's Save. Prints the time ratio ours / Assimp per size.
#include <assimp/cimport.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "bench_grid.h"
#include "ms3d_fixture.h"
#include "ms3d_load.h"
#include "model/zav_ms3d_model.h"

using koravel_test::Ms3dFixture;

namespace {

constexpr int kColumns = 100;          // quads per grid row
constexpr size_t kGroupTriangles = 20000;  // the format counts a group's triangles in 16 bits
constexpr int kJoints = 16;
constexpr int kKeysPerJoint = 30;

// A grid of triangles over a skeleton, with materials, comments and every
// extra block: what a game model of that size carries.
Ms3dFixture GridModel(int triangles) {
    Ms3dFixture f;
    const int rows = triangles / (2 * kColumns);
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= kColumns; ++x) {
            Ms3dFixture::Vertex v;
            v.position[0] = static_cast<float>(x);
            v.position[1] = static_cast<float>((x * y) % 7) * 0.1f;
            v.position[2] = static_cast<float>(y);
            v.boneId = static_cast<int8_t>(y % kJoints);
            v.boneIds[0] = static_cast<int8_t>((y + 1) % kJoints);
            v.weights[0] = 70;
            v.weights[1] = 30;
            f.vertices.push_back(v);
        }
    AddGridTriangles(f, kColumns, rows);
    for (size_t first = 0, g = 0; first < f.triangles.size(); first += kGroupTriangles, ++g) {
        Ms3dFixture::Group group;
        group.name = "part" + std::to_string(g);
        group.material = static_cast<int8_t>(g % 2);
        for (size_t i = first; i < f.triangles.size() && i < first + kGroupTriangles; ++i) {
            f.triangles[i].groupIndex = static_cast<uint8_t>(g);
            group.triangles.push_back(static_cast<uint16_t>(i));
        }
        f.groups.push_back(group);
    }
    for (const char* name : {"paint", "glass"}) {
        Ms3dFixture::Material m;
        m.name = name;
        m.texture = std::string(name) + ".png";
        f.materials.push_back(m);
    }
    f.fps = 24;
    f.totalFrames = kKeysPerJoint;
    koravel_test::AddJointChain(f, koravel_test::NumberedNames("joint", kJoints), {0, 0, 1});
    for (Ms3dFixture::Joint& joint : f.joints)
        for (int k = 0; k < kKeysPerJoint; ++k) {
            const float time = static_cast<float>(k) / f.fps;
            joint.rotationKeys.push_back({time, {0, 0.01f * static_cast<float>(k), 0}});
            joint.positionKeys.push_back({time, {0, 0, 0.02f * static_cast<float>(k)}});
        }
    // Assimp 5.2 rejects files whose group, material or joint comment lists
    // have entries, so the comments block carries only the model comment.
    f.commentsSubVersion = 1;
    f.hasModelComment = true;
    f.modelComment = "#mass 1000";
    f.vertexExtraSubVersion = 2;
    f.jointExtraSubVersion = 1;
    f.modelExtraSubVersion = 1;
    return f;
}

// The model read once from the builder's bytes, then written by Save.
std::string MakeModelFile(const std::string& folder, int triangles) {
    const std::string source = folder + "/source.ms3d";
    const std::string path = folder + "/grid" + std::to_string(triangles) + ".ms3d";
    ZAV_Ms3d_model model;
    if (!koravel_test::BaseLoadMs3d(model, GridModel(triangles), source) || !model.Save(path.c_str())) {
        fprintf(stderr, "cannot make %s\n", path.c_str());
        exit(1);
    }
    return path;
}

std::map<int, std::string> g_files;

void BM_Ours(benchmark::State& state) {
    const std::string& path = g_files[static_cast<int>(state.range(0))];
    for (auto _ : state) {
        ZAV_Ms3d_model model;
        if (!model.Load(path.c_str()))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(model.m_groups);
    }
}

void BM_Assimp(benchmark::State& state) {
    const std::string& path = g_files[static_cast<int>(state.range(0))];
    for (auto _ : state) {
        const aiScene* scene = aiImportFile(path.c_str(), 0);
        if (!scene)
            state.SkipWithError(aiGetErrorString());
        benchmark::DoNotOptimize(scene);
        aiReleaseImport(scene);
    }
}

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/koravel-bench-ms3d-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string folder = pattern;
    koravel_test::ResetMs3dModule();
    // Assimp 5.2 reads triangle indices as signed 16-bit numbers and rejects a
    // model of more than 32767 triangles, so 32k is the largest size compared;
    // 60k is timed for the engine alone.
    const int sizes[] = {1000, 20000, 32000, 60000};
    for (int triangles : sizes) {
        g_files[triangles] = MakeModelFile(folder, triangles);
        // The machine may be busy: the median of several runs is compared.
        for (auto* b : {benchmark::RegisterBenchmark("ours", BM_Ours), benchmark::RegisterBenchmark("assimp", BM_Assimp)})
            b->Arg(triangles)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int triangles : sizes) {
        const std::string arg = "/" + std::to_string(triangles);
        const double ours = reporter.times["ours" + arg], assimp = reporter.times["assimp" + arg];
        if (ours > 0 && assimp > 0)
            printf("%6d triangles: ours %.1f us, Assimp %.1f us, ours / Assimp = %.3f (%.1fx faster)\n", triangles,
                   ours, assimp, ours / assimp, assimp / ours);
        else if (ours > 0)
            printf("%6d triangles: ours %.1f us, Assimp cannot read the file\n", triangles, ours);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
