#include "contacts/sidebyside.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace contacts {

namespace {

constexpr std::size_t mostthreads = 16;

// Parts for each thread: a thread that the system gives less time than the others, or none for
// a while, holds up the batch by a small part only, as the others take the rest.
constexpr std::size_t partsperthread = 4;

// The processors this process may run on: fewer than the machine has when it is held to some
// of them (taskset, a container's set of processors), where more threads than that would only
// take turns on them.
std::size_t processors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();  // more processors than the set can name
}

std::size_t threadsmost() {
    static const std::size_t threads =  // asking the system each time takes a system call
        std::clamp<std::size_t>(processors(), 1, mostthreads);
    return threads;
}

// How long a thread that waits for the others, or for the next batch, looks again and again
// before it sleeps: waking a sleeping thread takes the system tens of microseconds, far longer
// than the gaps between the batches of one task (a file's pieces read, then its contacts). Not
// much longer than those, so as not to keep the cores from other work.
constexpr std::chrono::microseconds linger{200};

// Looks at ready() until it is true or `linger` has passed.
template <class Ready>
bool lingerfor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + linger;
    while (!ready())
        if (std::chrono::steady_clock::now() >= until) return false;
        else std::this_thread::yield();
    return true;
}

// Threads kept for the work, started when first needed and then woken for each batch of parts:
// starting a thread takes a good share of the time a part takes. The thread that asks for a
// batch takes parts of it too. No lock is taken between them: a woken thread would wait for it
// in turn behind the others, which took as long as a part.
class Workers {
public:
    static Workers& get() {
        static Workers workers;
        return workers;
    }

    void run(std::size_t parts, const std::function<void(std::size_t)>& work) {
        if (parts > partsmask) throw std::length_error("too many parts to work on side by side");
        const std::scoped_lock batch(batch_);  // one batch at a time
        std::vector<std::exception_ptr> failures(parts);
        const unsigned before = batch_number_.load(std::memory_order_relaxed);
        while (threads_.size() + 1 < std::min(parts, threadsmost()))
            threads_.emplace_back([this, before] { serve(before); });
        const unsigned number = (before + 1) & batchmask;
        work_ = &work;
        failures_ = &failures;
        pending_.store(parts, std::memory_order_relaxed);
        claims_.store(std::uint64_t{number} << batchshift | std::uint64_t{parts} << partsshift,
                      std::memory_order_release);
        batch_number_.store(number, std::memory_order_release);
        batch_number_.notify_all();
        takeparts(number);
        const auto ended = [&] { return pending_.load(std::memory_order_acquire) == 0; };
        if (!lingerfor(ended))
            for (std::size_t left; (left = pending_.load(std::memory_order_acquire)) != 0;)
                pending_.wait(left, std::memory_order_acquire);
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
    }

    ~Workers() {
        stopping_.store(true, std::memory_order_release);
        batch_number_.fetch_add(1, std::memory_order_release);
        batch_number_.notify_all();
        // the threads are joined as they are destroyed
    }

private:
    // A claim on the parts: the batch's number, how many parts it has, and the next part.
    static constexpr unsigned partsshift = 20, batchshift = 40;
    static constexpr std::uint64_t partsmask = (std::uint64_t{1} << partsshift) - 1;
    static constexpr unsigned batchmask = (1u << 24) - 1;

    Workers() = default;

    void serve(unsigned seen) {
        for (;;) {
            const auto next = [&] { return batch_number_.load(std::memory_order_acquire) != seen; };
            if (!lingerfor(next)) batch_number_.wait(seen, std::memory_order_acquire);
            if (stopping_.load(std::memory_order_acquire)) return;
            seen = batch_number_.load(std::memory_order_acquire);
            takeparts(seen);
        }
    }

    // Does the parts of batch `number` that no one has taken yet. A thread that comes late to a
    // batch, when every part is taken and another batch may have begun, touches nothing of it.
    void takeparts(unsigned number) {
        for (std::uint64_t claim = claims_.load(std::memory_order_acquire);;) {
            const std::uint64_t next = claim & partsmask;
            if ((claim >> batchshift) != number || next >= (claim >> partsshift & partsmask)) return;
            if (!claims_.compare_exchange_weak(claim, claim + 1, std::memory_order_acq_rel))
                continue;
            try {
                (*work_)(next);
            } catch (...) {
                (*failures_)[next] = std::current_exception();
            }
            if (pending_.fetch_sub(1, std::memory_order_acq_rel) == 1) pending_.notify_all();
            claim = claims_.load(std::memory_order_acquire);
        }
    }

    std::mutex batch_;
    std::vector<std::jthread> threads_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::vector<std::exception_ptr>* failures_ = nullptr;
    std::atomic<std::uint64_t> claims_ = 0;
    std::atomic<std::size_t> pending_ = 0;
    std::atomic<unsigned> batch_number_ = 0;
    std::atomic<bool> stopping_ = false;
};

}  // namespace

std::size_t partsfor(std::size_t bytes) {
    constexpr std::size_t least = 64u << 10;
    const std::size_t threads = threadsmost();
    if (threads == 1) return 1;
    return std::max<std::size_t>(1, std::min(threads * partsperthread, bytes / least));
}

void sidebyside(std::size_t parts, const std::function<void(std::size_t)>& work) {
    if (parts <= 1) {
        if (parts == 1) work(0);
        return;
    }
    Workers::get().run(parts, work);
}

}  // namespace contacts
