#include "contacts/sidebyside.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace contacts {

std::size_t partsfor(std::size_t bytes) {
    constexpr std::size_t least = 256u << 10;
    constexpr std::size_t most = 8;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min({cores, most, bytes / least}));
}

void sidebyside(std::size_t parts, const std::function<void(std::size_t)>& work) {
    std::vector<std::exception_ptr> failures(parts);
    auto run = [&](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> threads;
        threads.reserve(parts);
        for (std::size_t k = 1; k < parts; ++k) threads.emplace_back(run, k);
        if (parts > 0) run(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

}  // namespace contacts
