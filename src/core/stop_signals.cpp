#include "core/stop_signals.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

std::atomic<int> firstSignal{0};    ///< taken by the first handler, even where two threads get one each
std::atomic<int> receivedSignal{0}; ///< set once the year after which the run stops is known
std::atomic<int> stopYear{0};
std::atomic<int> logDescriptor{-1};
std::atomic<int> yearUnderWay{0};
std::atomic<int> committedYear{-1};
std::atomic<int> arrivalReadEnd{-1};
std::atomic<int> arrivalWriteEnd{-1}; ///< of the pipe to which the handler writes a byte at the first signal
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may touch only a lock-free atomic");

/// A file that a second signal removes. Its state passes from free to filled by its owner, marked, and back to free
/// by its owner, or from marked to removed by the handler, which thus never reads a name that is being written.
struct UnfinishedFileSlot
{
    enum State { free, filled, marked, removed };
    std::atomic<int> state{free};
    char name[PATH_MAX] = {};
};
UnfinishedFileSlot unfinishedFiles[16];

void removeUnfinishedFiles()
{
    for (UnfinishedFileSlot& slot : unfinishedFiles)
        if (int marked = UnfinishedFileSlot::marked;
            slot.state.compare_exchange_strong(marked, UnfinishedFileSlot::removed))
            ::unlink(slot.name);
}

/// A line put together without allocating, as a signal handler must.
class Line
{
public:
    Line& operator<<(const char* text)
    {
        const std::size_t length = std::min(std::strlen(text), sizeof m_text - m_length);
        std::memcpy(m_text + m_length, text, length);
        m_length += length;
        return *this;
    }

    Line& operator<<(int number)
    {
        char digits[12];
        std::size_t count = 0;
        unsigned rest = number < 0 ? 0U - unsigned(number) : unsigned(number);
        do {
            digits[count++] = char('0' + rest % 10);
            rest /= 10;
        } while (rest > 0);
        if (number < 0)
            *this << "-";
        while (count > 0 && m_length < sizeof m_text)
            m_text[m_length++] = digits[--count];
        return *this;
    }

    /// On the console, after the progress line, and in the log file.
    void write() const
    {
        [[maybe_unused]] ssize_t written = ::write(STDOUT_FILENO, "\n", 1);
        written = ::write(STDOUT_FILENO, m_text, m_length);
        if (const int log = logDescriptor.load(); log >= 0)
            written = ::write(log, m_text, m_length);
    }

private:
    char m_text[200] = {};
    std::size_t m_length = 0;
};

/// Only what is safe in a signal handler: atomics, write(), unlink() and _exit().
extern "C" void onStopSignal(int signal)
{
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signal)) {
        stopYear = yearUnderWay.load();
        receivedSignal = signal;
        (Line() << "Stopping after year " << stopYear.load() << " (a second "
                << (signal == SIGINT ? "Ctrl-C" : StopSignals::name(signal)) << " ends the run at once) ...\n")
            .write();
        if (const int arrival = arrivalWriteEnd.load(); arrival >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(arrival, "!", 1);
        }
        return;
    }
    // The words of ModelController::tablesHeld(), which cannot be called here.
    Line line;
    line << "Ended at once by a second signal: the tables hold ";
    if (const int year = committedYear.load(); year < 0)
        line << "no year";
    else if (year == 0)
        line << "year 0";
    else
        line << "years 0 to " << year;
    (line << ".\n").write();
    removeUnfinishedFiles();
    _exit(StopSignals::exitCode(signal));
}

} // namespace

namespace StopSignals {

void install()
{
    // Non-blocking, so that the handler never waits on it.
    if (int ends[2]; ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        arrivalReadEnd = ends[0];
        arrivalWriteEnd = ends[1];
    }
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // a read or write that the signal interrupts goes on
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int arrivalDescriptor()
{
    return arrivalReadEnd.load();
}

int received()
{
    return receivedSignal.load();
}

bool stopsBefore(int year)
{
    return receivedSignal.load() != 0 && stopYear.load() < year;
}

const char* name(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "a signal";
}

int exitCode(int signal)
{
    return 128 + signal;
}

void setLogFile(int descriptor)
{
    logDescriptor = descriptor;
}

void setYearUnderWay(int year)
{
    yearUnderWay = year;
}

void setCommittedYear(int year)
{
    committedYear = year;
}

UnfinishedFile::UnfinishedFile(const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    if (name.size() >= PATH_MAX)
        return;
    for (int slot = 0; slot < int(std::size(unfinishedFiles)); ++slot) {
        UnfinishedFileSlot& candidate = unfinishedFiles[slot];
        if (int free = UnfinishedFileSlot::free;
            candidate.state.compare_exchange_strong(free, UnfinishedFileSlot::filled)) {
            std::memcpy(candidate.name, name.constData(), std::size_t(name.size()) + 1);
            candidate.state = UnfinishedFileSlot::marked;
            m_slot = slot;
            return;
        }
    }
}

UnfinishedFile::~UnfinishedFile()
{
    // Once the handler has taken the file, the process ends before the slot could be used again.
    if (int marked = UnfinishedFileSlot::marked; m_slot >= 0)
        unfinishedFiles[m_slot].state.compare_exchange_strong(marked, UnfinishedFileSlot::free);
}

} // namespace StopSignals
