// The main block: names the program, creates its windows in their order and runs them.
#include <QApplication>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <utility>

#include "commandline/commandline.h"
#include "platform/displayloss.h"
#include "platform/endsignals.h"
#include "platform/paintthread.h"
#include "platform/synccommand.h"
#include "platform/warningbox.h"
#include "windows/Main.h"

int main(int argc, char** argv) {
    // --sync needs no window and no display.
    if (platform::syncwanted(argc, argv))
        return platform::synccommand(argc, argv, std::cin, std::cout, std::cerr);
    // --export, --import and --query need no window and no display.
    if (commandline::wanted(argc, argv)) return commandline::run(argc, argv, std::cout, std::cerr);
    QApplication app(argc, argv);
    platform::startpaintthread();
    // A file size limit must fail a save with an error, not end the program with the cards.
    std::signal(SIGXFSZ, SIG_IGN);
    homedir = std::filesystem::current_path().string();
    startingup = true;
    QApplication::setApplicationName("Vellumar");
    platform::setapplicationtitle("Vellumar v 2.0");
    QApplication::setDesktopFileName(VELLUMAR_APP_ID);

    Form1 = new TForm1;
    startingup = false;
    if (!Form1->started()) {  // the deck is in use or cannot be read: it has been told
        delete std::exchange(Form1, nullptr);
        return 1;
    }
    // Being told to end saves the cards as a close does.
    platform::EndSignals ending;
    QObject::connect(&ending, &platform::EndSignals::received, Form1, &TForm1::endbysignal);
    saveatprocessend();
    platform::onwaylandloss([] {
        if (Form1) Form1->endingnow();
    });
    Form1->show();
    const int status = QApplication::exec();
    delete std::exchange(Form1, nullptr);
    return status;
}
