// Skinning on the processor: a model of three groups of 20000 triangles
// (60000 corners each, 180000 in all) over a chain of 16 animated joints, four
// weighted joints per vertex, posed and skinned into its client arrays once
// per frame. Printed as corners per millisecond beside the bound that memory
// bandwidth sets: the bytes one frame must read and write, divided by the rate
// memcpy reaches on a block of that size in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench_grid.h"
#include "ms3d_fixture.h"
#include "ms3d_load.h"
#include "model/zav_ms3d_model.h"

using koravel_test::Ms3dFixture;

namespace {

constexpr int kGroups = 3;
constexpr int kGroupTriangles = 20000;
constexpr int kColumns = 100;  // quads per grid row
constexpr int kTriangles = kGroups * kGroupTriangles;
constexpr int kCorners = 3 * kTriangles;
constexpr int kJoints = 16;
constexpr int kKeysPerJoint = 30;

// A grid whose every vertex follows four neighbouring joints (40, 30, 20 and
// the remaining 10 percent).
Ms3dFixture SkinnedGrid() {
    Ms3dFixture f;
    const int rows = kTriangles / (2 * kColumns);
    for (int y = 0; y <= rows; ++y)
        for (int x = 0; x <= kColumns; ++x) {
            Ms3dFixture::Vertex v;
            v.position[0] = static_cast<float>(x);
            v.position[2] = static_cast<float>(y) * kJoints / rows;
            const int joint = y * kJoints / (rows + 1);
            v.boneId = static_cast<int8_t>(joint);
            for (int i = 0; i < 3; ++i)
                v.boneIds[i] = static_cast<int8_t>((joint + i + 1) % kJoints);
            v.weights[0] = 40;
            v.weights[1] = 30;
            v.weights[2] = 20;
            f.vertices.push_back(v);
        }
    AddGridTriangles(f, kColumns, rows);
    for (int g = 0; g < kGroups; ++g) {
        Ms3dFixture::Group group;
        group.name = "part" + std::to_string(g);
        for (int i = g * kGroupTriangles; i < (g + 1) * kGroupTriangles; ++i)
            group.triangles.push_back(static_cast<uint16_t>(i));
        f.groups.push_back(group);
    }
    f.fps = 24;
    f.totalFrames = kKeysPerJoint;
    koravel_test::AddJointChain(f, koravel_test::NumberedNames("joint", kJoints), {0, 0, 1});
    for (Ms3dFixture::Joint& joint : f.joints)
        for (int k = 0; k < kKeysPerJoint; ++k) {
            const float time = static_cast<float>(k) / f.fps;
            joint.rotationKeys.push_back({time, {0.02f * static_cast<float>(k), 0.01f * static_cast<float>(k), 0}});
            joint.positionKeys.push_back({time, {0, 0.01f * static_cast<float>(k % 5), 0}});
        }
    f.commentsSubVersion = 1;
    f.vertexExtraSubVersion = 1;
    return f;
}

// What one frame of skinning must move at least, counting each byte it needs
// once: per triangle its group index, corner indices and three corner normals;
// per vertex its position, joints and weights; per corner the position and
// normal written.
double BytesPerFrame(const ZAV_Ms3d_model& m) {
    const double perTriangle = 2 + 3 * 2 + 3 * 3 * 4;
    const double perVertex = 3 * 4 + 1 + 3 + 3;
    const double perCorner = 2 * 3 * 4;
    return perTriangle * kTriangles + perVertex * m.m_numVertices + perCorner * kCorners;
}

ZAV_Ms3d_model* g_model = nullptr;

void Skin(benchmark::State& state, bool weighted) {
    g_model->SetWeightAnimation(weighted);
    g_model->SetLoopAnimation(true);
    g_model->StartAnimation(0, 0, kKeysPerJoint - 1);
    for (auto _ : state) {
        g_model->UpdateAnimation(1, 0.3f);
        g_model->UpdateAnimationData();
        benchmark::DoNotOptimize(g_model->m_groups[0].vertex);
        benchmark::ClobberMemory();
    }
}

void BM_SkinFourWeights(benchmark::State& state) { Skin(state, true); }
void BM_SkinMainJoint(benchmark::State& state) { Skin(state, false); }

// memcpy of a block the size of one frame's traffic: it reads and writes that many bytes.
void BM_Memcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    std::vector<char> from(bytes, 1), to(bytes, 0);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// Keeps the median real time per iteration of every benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/koravel-bench-skin-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string folder = pattern;
    koravel_test::ResetMs3dModule();  // client arrays: no GL context needed
    ZAV_Ms3d_model model;
    if (!koravel_test::LoadMs3d(model, SkinnedGrid(), folder + "/grid.ms3d")) {
        fprintf(stderr, "cannot load the benchmark model\n");
        return 1;
    }
    std::filesystem::remove_all(folder);
    g_model = &model;
    const double frameBytes = BytesPerFrame(model);

    for (auto* b : {benchmark::RegisterBenchmark("skin_four_weights", BM_SkinFourWeights),
                    benchmark::RegisterBenchmark("skin_main_joint", BM_SkinMainJoint),
                    benchmark::RegisterBenchmark("memcpy_frame_bytes", BM_Memcpy)->Arg(static_cast<int64_t>(frameBytes))})
        b->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double copy = reporter.seconds["memcpy_frame_bytes"];
    if (copy <= 0)
        return 0;
    // memcpy moves each byte twice (a read and a write) per copied byte.
    const double rate = 2 * frameBytes / copy;
    const double boundMs = frameBytes / rate * 1000;
    printf("frame: %d corners, %.2f MB read and written; memcpy %.2f GB/s (read + write)\n", kCorners,
           frameBytes / 1e6, rate / 1e9);
    printf("bandwidth bound: %.3f ms per frame = %.0f corners/ms\n", boundMs, kCorners / boundMs);
    for (const char* name : {"skin_four_weights", "skin_main_joint"}) {
        const double s = reporter.seconds[name];
        if (s > 0)
            printf("%-18s %.3f ms per frame = %.0f corners/ms, %.1fx the bandwidth bound\n", name, s * 1000,
                   kCorners / (s * 1000), s * 1000 / boundMs);
    }
    return 0;
}
