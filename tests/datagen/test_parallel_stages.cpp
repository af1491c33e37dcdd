// The generator's threads: loops that nest, failures that surface, and the
// same bytes whether the stages run on one thread or on many.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "datagen.h"
#include "test_support.h"

namespace {

using koravel_test::TempDir;

// Restores the generator's job count after a test that changes it.
class JobsGuard {
public:
    JobsGuard() : saved_(datagen::Jobs()) {}
    // Runs on every way out of a test, including the early return of a failed ASSERT, so a changed
    // count does not reach the next test.
    ~JobsGuard() { datagen::SetJobs(saved_); }

private:
    int saved_;
};

TEST(ParallelFor, NestedLoopsRunEveryItemOnceWhateverTheJobCount) {
    JobsGuard guard;
    for (int jobs : {1, 2, 8}) {
        datagen::SetJobs(jobs);
        std::vector<std::atomic<int>> runs(12 * 30);
        datagen::ParallelFor(12, [&](int outer) {
            // Each pair has its own slot: outer 2, inner 5 is item 65, and the last is 11 * 30 +
            // 29 = 359. A slot left at 0 was skipped, and one at 2 ran twice. The inner loop
            // starts from inside an outer item, so workers that waited for each other would hang
            // here.
            datagen::ParallelFor(30, [&](int inner) { ++runs[static_cast<size_t>(outer * 30 + inner)]; });
        });
        for (size_t i = 0; i < runs.size(); ++i)
            ASSERT_EQ(runs[i].load(), 1) << "item " << i << " on " << jobs << " jobs";
    }
}

TEST(ParallelFor, AFailureIsRethrownAfterEveryOtherItemHasRun) {
    JobsGuard guard;
    for (int jobs : {1, 4}) {
        datagen::SetJobs(jobs);
        std::atomic<int> finished{0};
        EXPECT_THROW(datagen::ParallelFor(20,
                                          [&](int i) {
                                              // Item 3 throws before it counts itself, which
                                              // leaves 20 - 1 = 19. With one job, a loop that
                                              // stopped at the failure would have counted only
                                              // items 0 to 2.
                                              if (i == 3)
                                                  throw std::runtime_error("item 3");
                                              ++finished;
                                          }),
                     std::runtime_error)
            << jobs << " jobs";
        EXPECT_EQ(finished.load(), 19) << jobs << " jobs";
    }
}

TEST(ParallelFor, TheDefaultJobCountIsTheCoresThisProcessMayUse) {
    // The number depends on the machine, so only a plausible range is checked.
    EXPECT_GE(datagen::UsableCores(), 1);
    EXPECT_LE(datagen::UsableCores(), 1024);
}

TEST(RunStages, AFailingStageIsReportedAndTheOthersStillRun) {
    // Static, so the lambda below can use it without a capture. It therefore keeps its value if
    // the test is repeated in one process, which is why it is set to 0 before the run.
    static std::atomic<int> ran{0};
    const datagen::Stage failing{"failing", [](const datagen::Context&) { throw std::runtime_error("no disk"); }};
    const datagen::Stage working{"working", [](const datagen::Context&) { ++ran; }};
    ran = 0;
    // The failing stage comes first, so the second result shows that its exception did not stop
    // the list. Results are expected in the order of the stages, with the exception's text as the
    // error.
    const std::vector<datagen::StageRun> runs = datagen::RunStages({}, {&failing, &working});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].stage, &failing);
    EXPECT_EQ(runs[0].error, "no disk");
    EXPECT_EQ(runs[1].stage, &working);
    EXPECT_TRUE(runs[1].error.empty());
    EXPECT_EQ(ran.load(), 1);
}

// Every file under a folder, by its path inside it, with its bytes.
std::map<std::string, std::string> TreeOf(const std::string& root) {
    // Keys are relative to the root, so the trees of two different folders can be compared path by
    // path.
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            tree[entry.path().lexically_relative(root).generic_string()] =
                koravel_test::ReadBytes(entry.path().string());
    return tree;
}

// Leaves the job count changed, so the caller must hold a JobsGuard. A stage's error fails the
// test but does not stop it, and the files written so far are still returned.
std::map<std::string, std::string> Generate(const std::vector<const datagen::Stage*>& stages, int jobs,
                                            const TempDir& folder) {
    datagen::SetJobs(jobs);
    datagen::Context context;
    context.out = folder.path();
    context.assets = KORAVEL_ASSETS;
    context.small = true;
    for (const datagen::StageRun& run : datagen::RunStages(context, stages))
        EXPECT_EQ(run.error, "") << run.stage->name;
    return TreeOf(folder.path());
}

// Stages whose items are drawn, synthesised and encoded in parallel loops
// (pictures, video frames, sounds, models), cheap in their small sizes.
TEST(RunStages, OneThreadAndEightWriteTheSameBytes) {
    JobsGuard guard;
    const char* const kChosen[] = {"pictures", "videos", "sounds", "vehicles", "people", "trees", "fonts"};
    std::vector<const datagen::Stage*> stages;
    for (const datagen::Stage& stage : datagen::Stages())
        for (const char* name : kChosen)
            if (strcmp(stage.name, name) == 0)
                stages.push_back(&stage);
    // A name in kChosen that matched no stage would otherwise drop out of the comparison
    // unnoticed.
    ASSERT_EQ(stages.size(), std::size(kChosen));

    TempDir one, eight;
    const auto serial = Generate(stages, 1, one);
    const auto parallel = Generate(stages, 8, eight);
    ASSERT_FALSE(serial.empty());
    // The loop below looks up only the serial run's paths. Equal sizes make sure that the parallel
    // run has no extra file.
    ASSERT_EQ(serial.size(), parallel.size());
    for (const auto& [path, bytes] : serial) {
        const auto other = parallel.find(path);
        ASSERT_NE(other, parallel.end()) << path;
        EXPECT_TRUE(other->second == bytes) << path << " differs";
    }
}

}  // namespace
