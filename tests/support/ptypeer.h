// The far end of a serial line for the modem tests: a pseudo-terminal whose slave is the port
// the program opens and whose master reads what the program wrote. The slave is put in raw
// mode at 2400 baud, which no program would choose for it, so that a change shows; and any
// user may open it, so that a process without privileges can try to.
#pragma once

#include <termios.h>

#include <chrono>
#include <string>

namespace testsupport {

class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& port() const { return slavepath_; }  // "/dev/pts/N"

    // What the program has written since the last read: waits until `bytes` have come (or a
    // second has passed), then a little longer for anything that follows them.
    std::string read(std::size_t bytes = 0);

    termios linesettings() const;  // the line settings of the slave terminal

    // The modem goes away: the master closes, and the slave's writes fail from then on.
    void hangup();

    // The modem stops the line with its software flow control: the slave's output flow control
    // is switched on, as a terminal has it by default, and the modem sends XOFF. Nothing the
    // program writes goes out until resume() sends XON.
    void pause();
    void resume();

private:
    int master_ = -1;
    int slave_ = -1;  // held open, so that the line outlives the program's own open
    std::string slavepath_;
};

// Whether a process of the user "nobody" (uid and gid 65534, no groups) can open the path for
// reading and writing.
bool openableasnobody(const std::string& path);

// Whether a new open of the path takes an exclusive lock on it right away.
bool lockable(const std::string& path);

}  // namespace testsupport
