#include "bench/startupbench.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/frames.h"
#include "deck/settings.h"
#include "platform/paintthread.h"
#include "platform/warningbox.h"
#include "windows/Main.h"

namespace bench {
namespace {

QSize cardwindowsize;  // the client size the card window had, for the floor

// The card window of a later run, as the program's main block makes it.
TForm1* cardwindow() {
    platform::startpaintthread();
    startingup = true;
    auto* form = new TForm1;
    startingup = false;
    return form;
}

void checkstarted(const TForm1& form, const platform::ScriptedAnswers& noboxes) {
    if (form.table.numcards != 5000 || !noboxes.shown().empty()) {
        std::fprintf(stderr, "vellumar-bench: the card window did not start cleanly\n");
        std::exit(1);
    }
}

QWidget* floorwindow(QSize size) {
    auto* window = new QMainWindow;
    for (const char* menu : {"&Main", "&Cards", "&Edit", "&Dial", "&Print", "&Help"})
        window->menuBar()->addMenu(menu);
    window->setCentralWidget(new QPlainTextEdit);
    window->resize(size);
    return window;
}

long long monotonicnow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

StartupBench::StartupBench(const std::filesystem::path& dir)
    : olddir_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
    homedir = dir.string();
    // A later run: the window goes where the settings say.
    deck::writeinifile(deck::settingspath(homedir), {100, 100, 338, 465, {}}, 2500);
}

StartupBench::~StartupBench() {
    close();
    std::filesystem::current_path(olddir_);
}

void StartupBench::ours() {
    const platform::ScriptedAnswers noboxes;  // none is expected; none may stop the run
    TForm1* form = cardwindow();
    showandpaint(form);
    cardwindowsize = form->size();
    checkstarted(*form, noboxes);
    shown_ = form;
}

void StartupBench::floor() {
    shown_ = floorwindow(cardwindowsize);
    showandpaint(shown_);
}

double StartupBench::startours() {
    return start("ours");
}

double StartupBench::startfloor() {
    return start("floor");
}

// The started process writes the moment of its first paint on the steady clock, which all
// processes share, to its standard output.
double StartupBench::start(const char* which) {
    int out[2];
    if (pipe(out) != 0) {
        std::perror("vellumar-bench: pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string size =
        std::to_string(cardwindowsize.width()) + "x" + std::to_string(cardwindowsize.height());
    char self[] = "/proc/self/exe", child[] = "--startup-child";
    std::string kind = which;
    char* args[] = {self, child, kind.data(), const_cast<char*>(size.c_str()), nullptr};
    // The children's environment: ours, with the platform they are to start on.
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        if (childplatform_.empty() || !std::string_view(*e).starts_with("QT_QPA_PLATFORM="))
            variables.emplace_back(*e);
    if (!childplatform_.empty()) variables.push_back("QT_QPA_PLATFORM=" + childplatform_);
    std::vector<char*> env;
    for (std::string& v : variables) env.push_back(v.data());
    env.push_back(nullptr);
    pid_t pid;
    const long long started = monotonicnow();
    const int failed = posix_spawn(&pid, self, &actions, nullptr, args, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string said;
    char buffer[64];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    if (failed || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0 || said.empty()) {
        std::fprintf(stderr, "vellumar-bench: the started %s window failed\n", which);
        std::exit(1);
    }
    return (std::stoll(said) - started) / 1e6;
}

int startupchild(int argc, char** argv, const char* which) {
    // The platform's notices were shown once by the benchmark itself; twenty starts of each
    // would bury its lines.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    homedir = std::filesystem::current_path().string();
    const platform::ScriptedAnswers noboxes;
    QSize size;
    if (argc > 3) std::sscanf(argv[3], "%dx%d", &size.rwidth(), &size.rheight());
    const bool isours = std::string(which) == "ours";
    QWidget* window = isours ? cardwindow() : floorwindow(size);
    showandpaint(window);
    const long long painted = monotonicnow();
    if (isours) checkstarted(*static_cast<TForm1*>(window), noboxes);
    std::printf("%lld\n", painted);
    delete window;
    return 0;
}

void StartupBench::close() {
    delete shown_;
    shown_ = nullptr;
    // A window manager takes a while over a window that went; the next start, like a real one,
    // begins on a quiet desktop.
    QCoreApplication::processEvents();
    QThread::msleep(30);
    QCoreApplication::processEvents();
}

}  // namespace bench
