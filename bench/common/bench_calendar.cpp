/*
 * Builds a benchmark's calendar on disk through the store's own calls, and supplies the entry
 * order and the timing. The write callback runs between openfiles1 and closefiles, so its records
 * go into one open pair, and the close after each write is off just for that stretch. The new pair
 * is still the current data file on return.
 */
#include "bench/common/bench_calendar.h"

#include "store/calendob.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

std::string write_bench_calendar(const std::string &dir, int total, const std::function<void()> &write,
                                 const std::string &name)
{
    std::string path = dir + "/" + (name.empty() ? "cal" + std::to_string(total) + ".cal" : name);
    TOVIN_set_data_file(path.c_str());
    store_set_create_prompt([](const char *) { return CREATE_PROMPT_OK; });
    CALENDOB_close_file_at_write = 0;
    int16_t status = openfiles1();
    if (status != 0) {
        fprintf(stderr, "cannot create %s\n", path.c_str());
        exit(1);
    }
    write();
    closefiles(status);
    CALENDOB_close_file_at_write = 1;
    return path;
}

std::vector<int> entry_order(int n, bool random)
{
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937(1980));
    return order;
}

double median_us(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < 41; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With 41 samples index 20 is the exact middle, so a slow first call or a few interruptions
    // hardly move the result.
    return times[times.size() / 2];
}
