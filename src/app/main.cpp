#include "CommandLine.h"
#include "ControlDispatcher.h"
#include "ControlServer.h"
#include "MainUnit.h"
#include "ModuleEngine.h"
#include "PlayerSettings.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "TApplication.h"
#include "TerminationSignals.h"
#include "WindowIcon.h"

#include <QDateTime>
#include <QWidget>

#include <chrono>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

int main(int argc, char** argv) {
    using namespace velarion;

    // glibc gives each new thread an arena of its own, up to eight per core,
    // and an arena keeps what its threads freed: every player that four-window
    // mode or a new file starts brings decoder threads, and the process grew
    // by hundreds of MiB over a few dozen of them. Two arenas keep it flat.
    ::mallopt(M_ARENA_MAX, 2);
    // glibc also raises its mmap threshold each time a large block is freed,
    // up to 32 MiB; pictures and frames, whose sizes change with the zoom and
    // the screen mode, then fragment the heap. Fixed, they stay mapped and go
    // back to the system when freed (ten minutes of the soak: 16 MiB of growth
    // from 246 MiB, against 25 MiB from 353 MiB).
    ::mallopt(M_MMAP_THRESHOLD, 128 * 1024);

    // Answered before any display or lock: works on a console, and while a
    // copy of the program runs.
    switch (AnswerCommandLine(argc, argv, stdout)) {
    case CommandLineAnswer::Answered:
        return 0;
    case CommandLineAnswer::OutputFailed:
        std::fprintf(stderr, "velarion: cannot write to standard output\n");
        return 1;
    case CommandLineAnswer::RunProgram:
        break;
    }

    SingleInstance instance("Velarion");
    switch (instance.Acquire()) {
    case SingleInstance::Result::AlreadyRunning:
        return 1;
    case SingleInstance::Result::Unavailable:
        // Better two copies than none: run without the lock.
        std::fprintf(stderr, "velarion: no single-instance lock (%s)\n",
                     instance.Message().c_str());
        break;
    case SingleInstance::Result::Acquired:
        break;
    }

    // Every argument is a path, taken as bytes; Qt sees none of them, so a
    // file named like one of its options still opens.
    std::vector<std::string> params(argv + 1, argv + argc);
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    TApplication app(qtArgc, qtArgv);
    // libmpv needs C number formatting; QApplication has just set the locale.
    std::setlocale(LC_NUMERIC, "C");
    TApplication::setApplicationName(QStringLiteral("Velarion"));
    // Wayland compositors find the menu entry, and with it the icon, by this name.
    TApplication::setDesktopFileName(QStringLiteral("org.example.Velarion"));
    InstallQtTranslations(app);

    // A signal ends the program as File > Exit does, dialogs first; the
    // watchdog ends it anyway if that takes longer than the grace period.
    TfrmMain* mainForm = nullptr;
    TerminationSignals termination(
        [&mainForm] {
            for (int i = 0; i < 64 && TApplication::activeModalWidget(); ++i)
                TApplication::activeModalWidget()->close();
            if (mainForm)
                mainForm->mnuFileExitClick(nullptr);
        },
        std::chrono::milliseconds(1500));

    try {
        TfrmMain frmMain([settings = playerSettings(
                              std::getenv)] { return std::make_unique<ModuleEngine>(settings); },
                         std::move(params));
        mainForm = &frmMain;
        SetWindowIconAfterFirstPaint(frmMain, QStringLiteral(":/icons"));
        frmMain.show();
        // Off unless asked for; an environment variable, so that every
        // argument stays a file name.
        std::unique_ptr<ControlServer> control;
        std::unique_ptr<ControlDispatcher> dispatcher;
        if (const char* path = std::getenv("VELARION_IPC"); path != nullptr && *path != '\0') {
            control = std::make_unique<ControlServer>();
            if (control->Listen(path))
                dispatcher = std::make_unique<ControlDispatcher>(frmMain, *control);
            else
                std::fprintf(stderr, "velarion: no control socket at %s: %s\n", path,
                             control->Error().c_str());
        }
        TApplication::exec();
        mainForm = nullptr;
    } catch (const std::exception& e) {
        mainForm = nullptr;
        TApplication::ShowException(e.what());
    }
    return 0;
}
