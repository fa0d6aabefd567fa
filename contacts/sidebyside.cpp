#include "contacts/sidebyside.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace contacts {

namespace {

constexpr std::size_t mostparts = 8;

// Threads kept for the work, started when first needed and then woken for each batch of parts:
// starting a thread takes a good share of the time a part takes. The thread that asks for a
// batch takes parts of it too.
class Workers {
public:
    static Workers& get() {
        static Workers workers;
        return workers;
    }

    void run(std::size_t parts, const std::function<void(std::size_t)>& work) {
        const std::scoped_lock batch(batch_);  // one batch at a time
        std::vector<std::exception_ptr> failures(parts);
        {
            const std::scoped_lock lock(mutex_);
            while (threads_.size() + 1 < parts) threads_.emplace_back([this] { serve(); });
            work_ = &work;
            failures_ = &failures;
            parts_ = parts;
            next_ = 0;
            pending_ = parts;
            ++batch_number_;
        }
        wake_.notify_all();
        std::unique_lock lock(mutex_);
        takeparts(lock);
        done_.wait(lock, [&] { return pending_ == 0; });
        work_ = nullptr;
        failures_ = nullptr;
        lock.unlock();
        for (const std::exception_ptr& failure : failures)
            if (failure) std::rethrow_exception(failure);
    }

    ~Workers() {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        // the threads are joined as they are destroyed
    }

private:
    Workers() = default;

    void serve() {
        unsigned seen = 0;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || batch_number_ != seen; });
            if (stopping_) return;
            seen = batch_number_;
            takeparts(lock);
        }
    }

    // Does the parts of the batch that no one has taken yet, the lock held between them.
    void takeparts(std::unique_lock<std::mutex>& lock) {
        while (work_ && next_ < parts_) {
            const std::size_t k = next_++;
            const std::function<void(std::size_t)>& work = *work_;
            std::vector<std::exception_ptr>& failures = *failures_;
            lock.unlock();
            try {
                work(k);
            } catch (...) {
                failures[k] = std::current_exception();
            }
            lock.lock();
            if (--pending_ == 0) done_.notify_all();
        }
    }

    std::mutex batch_;
    std::mutex mutex_;  // what follows
    std::condition_variable wake_, done_;
    std::vector<std::jthread> threads_;
    const std::function<void(std::size_t)>* work_ = nullptr;
    std::vector<std::exception_ptr>* failures_ = nullptr;
    std::size_t parts_ = 0, next_ = 0, pending_ = 0;
    unsigned batch_number_ = 0;
    bool stopping_ = false;
};

}  // namespace

std::size_t partsfor(std::size_t bytes) {
    constexpr std::size_t least = 256u << 10;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min({cores, mostparts, bytes / least}));
}

void sidebyside(std::size_t parts, const std::function<void(std::size_t)>& work) {
    if (parts <= 1) {
        if (parts == 1) work(0);
        return;
    }
    Workers::get().run(parts, work);
}

}  // namespace contacts
