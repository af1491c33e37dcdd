#include "datagen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "sys_info.h"

namespace datagen {

std::vector<Stage>& Stages() {
    static std::vector<Stage> stages;
    return stages;
}

namespace {

// The stages that take longest start first, so the short ones fill the
// threads around them instead of leaving one long stage alone at the end.
const char* const kLongStages[] = {"music", "voices", "videos", "maps", "pictures", "map01_terrain", "sounds"};

size_t StartRank(const Stage& stage) {
    const auto found = std::find_if(std::begin(kLongStages), std::end(kLongStages),
                                    [&](const char* name) { return strcmp(name, stage.name) == 0; });
    return static_cast<size_t>(std::distance(std::begin(kLongStages), found));
}

// Each line is written out at once, even into a build log (a pipe or a file,
// which stdout would otherwise hold back until the end): a run takes minutes
// and must never look hung. One line at a time from the threads.
std::mutex print_mutex;

void PrintStageStarted(const Stage& stage) {
    const std::lock_guard<std::mutex> lock(print_mutex);
    printf("datagen: %s started\n", stage.name);
    fflush(stdout);
}

void PrintStageTook(const StageRun& run) {
    const std::lock_guard<std::mutex> lock(print_mutex);
    printf("datagen: %s took %.1f s%s\n", run.stage->name, run.seconds, run.error.empty() ? "" : ", failed");
    fflush(stdout);
}

}  // namespace

std::vector<StageRun> RunStages(const Context& context, const std::vector<const Stage*>& stages) {
    std::vector<StageRun> runs(stages.size());
    std::vector<size_t> order(stages.size());
    for (size_t i = 0; i < stages.size(); ++i) {
        runs[i].stage = stages[i];
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return StartRank(*stages[a]) < StartRank(*stages[b]); });
    // Stages write files of their own, so they run side by side; each
    // stage's own loops share the same threads.
    ParallelFor(static_cast<int>(order.size()), [&](int k) {
        StageRun& run = runs[order[static_cast<size_t>(k)]];
        PrintStageStarted(*run.stage);
        const auto start = std::chrono::steady_clock::now();
        try {
            run.stage->run(context);
        } catch (const std::exception& e) {
            run.error = e.what();
        }
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        PrintStageTook(run);
    });
    return runs;
}

std::string OutputPath(const Context& context, const std::string& relative) { return context.out + "/" + relative; }

namespace {

void MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot make folder " + folder);
    }
}

}  // namespace

void WriteFile(const std::string& path, const void* data, size_t size) {
    MakeFolders(path);
    const std::string temporary = path + ".tmp";
    FILE* f = fopen(temporary.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    const bool written = size == 0 || fwrite(data, 1, size, f) == size;
    if (fclose(f) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteFile(const std::string& path, const std::string& bytes) { WriteFile(path, bytes.data(), bytes.size()); }

uint32_t HashName(const std::string& name) {
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

namespace {

std::atomic<int> g_jobs{0};  // 0: not chosen yet, UsableCores()

// One ParallelFor: the next item to take, how many have finished, the first failure.
class Loop {
public:
    Loop(int count, const std::function<void(int)>& body) : count_(count), body_(body) {}

    // Takes and runs items until none is left. A helper that comes late takes
    // none and never touches the body, which may be gone by then.
    void Work() {
        for (int i = next_++; i < count_; i = next_++) {
            std::exception_ptr failed;
            try {
                body_(i);
            } catch (...) {
                failed = std::current_exception();
            }
            std::lock_guard<std::mutex> hold(lock_);
            if (failed && !failure_)
                failure_ = failed;
            if (++finished_ == count_)
                allFinished_.notify_all();
        }
    }
    // Waits for the items other threads are still running, then rethrows the first failure.
    void Finish() {
        std::unique_lock<std::mutex> hold(lock_);
        allFinished_.wait(hold, [&] { return finished_ == count_; });
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    const int count_;
    const std::function<void(int)>& body_;
    std::atomic<int> next_{0};
    std::mutex lock_;
    std::condition_variable allFinished_;
    int finished_ = 0;
    std::exception_ptr failure_;
};

// The generator's threads beside the main one, started as loops ask for
// them; they run the helpers of every ParallelFor, first come first served.
class Pool {
public:
    static Pool& Instance() {
        static Pool pool;
        return pool;
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    // Runs the loop's items on up to `helpers` threads of the pool.
    void Help(const std::shared_ptr<Loop>& loop, int helpers) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            while (static_cast<int>(threads_.size()) < helpers)
                threads_.emplace_back([this] { Serve(); });
            for (int i = 0; i < helpers; ++i)
                waiting_.push_back(loop);
        }
        wake_.notify_all();
    }

private:
    Pool() = default;
    void Serve() {
        for (;;) {
            std::shared_ptr<Loop> loop;
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [&] { return stopping_ || !waiting_.empty(); });
                if (waiting_.empty())
                    return;
                loop = std::move(waiting_.front());
                waiting_.pop_front();
            }
            loop->Work();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Loop>> waiting_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace

int UsableCores() { return Sys_UsableCores(); }

void SetJobs(int jobs) { g_jobs = std::max(1, jobs); }

int Jobs() {
    int jobs = g_jobs;
    if (jobs == 0) {
        jobs = UsableCores();
        g_jobs = jobs;
    }
    return jobs;
}

void ParallelFor(int count, const std::function<void(int)>& body) {
    if (count <= 0)
        return;
    auto loop = std::make_shared<Loop>(count, body);
    const int helpers = std::min(count, Jobs()) - 1;
    if (helpers > 0)
        Pool::Instance().Help(loop, helpers);
    loop->Work();
    loop->Finish();
}

}  // namespace datagen
