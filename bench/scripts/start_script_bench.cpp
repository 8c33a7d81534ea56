// Root's start of the run command (scripts/run.sh where the machine is set up,
// the programs are built and nothing changed) up to its start of the launcher,
// now and as the scripts were at an earlier commit, side by side: fresh
// processes, each round alternating which goes first.
//   build/bench/start_script_bench
//   FOLIUM_STARTS_BEFORE=<commit> build/bench/start_script_bench
// The earlier commit is by default the last before root's start looked for files
// of the tree dated in the future. Each side runs a copy of its run.sh that ends
// where it would start the launcher. Now runs the tree's own scripts; before
// runs the earlier ones in a copy of the tree made in TMPDIR (every file but
// build/, which is the tree's own through a link), so that both look over as
// many files and ask the same build. Reports the median and the least time of
// each (now_p50_ms, before_p50_ms, now_min_ms, before_min_ms) and the ratio of
// the medians (now_over_before), and the median processor time of each start
// with the processes it ran (now_cpu_p50_ms, before_cpu_p50_ms,
// cpu_now_over_before), which a busy machine changes less. Run as the user who
// set the machine up: a start with something to install or build is refused,
// not run.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kBefore = "df9451566847b496f7c64f3fbbc7ebf85f135898";

// Runs `argv`, its output and errors into `out`; its exit status, or -1, and the
// processor time it and what it waited for took, in ms.
int run(const std::vector<std::string>& argv, const fs::path& out, double* processorMs = nullptr) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage used{};
    if (spawned != 0 || wait4(pid, &status, 0, &used) != pid) return -1;
    if (processorMs) {
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        *processorMs = ms(used.ru_utime) + ms(used.ru_stime);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

bool write(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

// run.sh for the tree at `root`, ending where it would start the launcher; empty
// when its lines are not the ones looked for.
std::string stubbed(std::string script, const fs::path& root) {
    const std::string finds = "root=$(cd \"$(dirname \"$0\")/..\" && pwd)\n";
    const std::string starts = "exec \"$build/bin/folium-start\" \"$@\"\n";
    const std::size_t at = script.find(finds);
    if (at == std::string::npos || root.string().find('\'') != std::string::npos) return {};
    script.replace(at, finds.size(), "root='" + root.string() + "'\n");
    const std::size_t last = script.rfind(starts);
    if (last == std::string::npos || last + starts.size() != script.size()) return {};
    return script.replace(last, starts.size(), "exit 0\n");
}

// The two run.sh copies in a folder of their own, removed with it.
struct Sides {
    fs::path dir;
    fs::path now, before, out;
    std::string error;

    Sides() {
        const fs::path root = FOLIUM_SOURCE_DIR;
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/folium-starts-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            error = "no folder in TMPDIR";
            return;
        }
        dir = pattern;
        out = dir / "said.txt";
        if (run({(root / "scripts/setup.sh").string(), "--check"}, out) != 0 ||
            run({(root / "scripts/build.sh").string(), "--check", "programs"}, out) != 0) {
            error = "the start has work to do (" + read(out) + "): run scripts/run.sh first";
            return;
        }
        const fs::path copy = dir / "tree";
        fs::create_directory(copy);
        for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
            const std::string name = entry.path().filename().string();
            if (name == "build" || name == ".git") continue;
            if (run({"cp", "-a", entry.path().string(), copy.string() + "/"}, out) != 0) {
                error = "copying the tree: " + read(out);
                return;
            }
        }
        fs::create_directory_symlink(root / "build", copy / "build");
        const char* chosen = std::getenv("FOLIUM_STARTS_BEFORE");
        const std::string rev = chosen && *chosen ? chosen : kBefore;
        for (const char* script : {"run.sh", "setup.sh", "build.sh"}) {
            const fs::path to = copy / "scripts" / script;
            if (run({"git", "-C", root.string(), "show", rev + ":scripts/" + script}, to) != 0) {
                error = "git show " + rev + ":scripts/" + script + ": " + read(to);
                return;
            }
            fs::permissions(to, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        }
        now = dir / "now-run.sh";
        before = dir / "before-run.sh";
        const std::string nowScript = stubbed(read(root / "scripts/run.sh"), root);
        const std::string beforeScript = stubbed(read(copy / "scripts/run.sh"), copy);
        if (nowScript.empty() || beforeScript.empty()) {
            error = "run.sh does not find its tree or start the launcher as this benchmark expects";
            return;
        }
        write(now, nowScript);
        write(before, beforeScript);
    }
    ~Sides() {
        std::error_code ignored;
        if (!dir.empty()) fs::remove_all(dir, ignored);
    }

    // One start of a side: false when it failed; else its time and processor
    // time in ms.
    bool start(const fs::path& script, double* ms = nullptr, double* processorMs = nullptr) const {
        const auto began = std::chrono::steady_clock::now();
        const int status = run({"bash", script.string()}, out, processorMs);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - began;
        if (ms) *ms = took.count();
        return status == 0;
    }
};

double median(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
}

void RootStart(benchmark::State& state) {
    const Sides sides;
    if (!sides.error.empty()) {
        state.SkipWithError(sides.error.c_str());
        return;
    }
    // Each side once first: a look over the tree that a new script makes once,
    // and the files read into the page cache.
    for (const fs::path& side : {sides.now, sides.before}) {
        if (!sides.start(side)) {
            state.SkipWithError(("a start failed: " + read(sides.out)).c_str());
            return;
        }
    }
    std::vector<double> now, before, nowProcessor, beforeProcessor;
    bool nowFirst = true;
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const bool isNow = (i == 0) == nowFirst;
            double ms = 0, processorMs = 0;
            if (!sides.start(isNow ? sides.now : sides.before, &ms, &processorMs)) {
                state.SkipWithError(("a start failed: " + read(sides.out)).c_str());
                return;
            }
            (isNow ? now : before).push_back(ms);
            (isNow ? nowProcessor : beforeProcessor).push_back(processorMs);
        }
        nowFirst = !nowFirst;
    }
    state.counters["now_p50_ms"] = median(now);
    state.counters["before_p50_ms"] = median(before);
    state.counters["now_min_ms"] = *std::min_element(now.begin(), now.end());
    state.counters["before_min_ms"] = *std::min_element(before.begin(), before.end());
    state.counters["now_over_before"] = median(now) / median(before);
    state.counters["now_cpu_p50_ms"] = median(nowProcessor);
    state.counters["before_cpu_p50_ms"] = median(beforeProcessor);
    state.counters["cpu_now_over_before"] = median(nowProcessor) / median(beforeProcessor);
}
BENCHMARK(RootStart)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
