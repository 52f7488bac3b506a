/*
 * Keeps pictures in a list and hands out 1-based handles to them, whether they are stored here,
 * shared with another keeper or still being decoded by worker threads. A background job writes
 * straight into its slot, and imageFor waits on the slot's pending flag before it gives out the
 * address. The list itself has no lock: jobs touch only their own slot, so adding, looking up and
 * clearing belong to one thread. clearImages lets the queued jobs finish before it drops the slots
 * they write to.
 */
#include "platform/common/image.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Slot {
    Image image;
    std::shared_ptr<const Image> shared;  // drawn in place of image when set
    std::atomic<bool> pending{false};     // a worker is still decoding it
    bool failed = false;                  // set before pending clears
};

// A deque keeps earlier images in place while later ones are added, so a
// worker can decode straight into its slot.
std::deque<Slot> images;
std::uint64_t generation = 0;

// The decoding threads, started with the first picture.
class DecodeWorkers {
public:
    // Workers leave only once the queue is empty, so jobs already queued are still decoded before
    // the joins return.
    ~DecodeWorkers() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& worker : workers_) worker.join();
    }

    void submit(std::function<bool()> job, Slot& slot) {
        if (decodeWorkerCount() == 0) {
            // With no workers the job runs right here and pending stays false, so imageFor does
            // not wait.
            slot.failed = !job();
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (workers_.empty()) {
            for (int i = 0; i < decodeWorkerCount(); ++i) workers_.emplace_back([this] { work(); });
        }
        slot.pending.store(true, std::memory_order_relaxed);
        jobs_.push_back({std::move(job), &slot});
        wake_.notify_one();
    }

    void waitFor(Slot& slot) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return !slot.pending.load(std::memory_order_relaxed); });
    }

    void waitForAll() {
        std::unique_lock<std::mutex> lock(mutex_);
        // An empty queue is not enough: a job being decoded has already left it and is counted
        // only in busy_.
        done_.wait(lock, [&] { return jobs_.empty() && busy_ == 0; });
    }

private:
    struct Job {
        std::function<bool()> decode;
        Slot* slot;
    };

    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
            lock.unlock();
            const bool decoded = job.decode();
            lock.lock();
            --busy_;
            job.slot->failed = !decoded;
            // The release store pairs with the acquire load in imageFor: a caller that sees false
            // there also sees failed and the finished pixels, without taking the lock.
            job.slot->pending.store(false, std::memory_order_release);
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> jobs_;
    std::vector<std::thread> workers_;
    int busy_ = 0;
    bool stopping_ = false;
};

// Declared after images, so it is destroyed first and its threads are joined while the slots they
// write to still exist.
DecodeWorkers decodeWorkers;

}  // namespace

void indexImageRuns(Image& image) {
    image.hasAlpha = false;
    image.rowRuns.assign(static_cast<std::size_t>(image.height) + 1, 0);
    image.runs.clear();
    for (int y = 0; y < image.height; ++y) {
        // Row y owns the entries of runs from rowRuns[y] up to rowRuns[y + 1]. Alphas 0, FF, FF,
        // 0, 80 append 1, 3, 4, 5: columns 1 to 2, then column 4.
        image.rowRuns[y] = static_cast<std::uint32_t>(image.runs.size());
        const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        int x = 0;
        while (x < image.width) {
            while (x < image.width && (row[x] >> 24) == 0) ++x;
            if (x == image.width) break;
            const int start = x;
            while (x < image.width && (row[x] >> 24) != 0) ++x;
            image.runs.push_back(static_cast<std::uint16_t>(start));
            image.runs.push_back(static_cast<std::uint16_t>(x));
        }
        for (int i = 0; i < image.width; ++i) {
            if ((row[i] >> 24) != 0xFF) image.hasAlpha = true;
        }
    }
    image.rowRuns[image.height] = static_cast<std::uint32_t>(image.runs.size());
    // An opaque picture keeps no tables, so hasAlpha must be checked before rowRuns is indexed.
    if (!image.hasAlpha) {
        image.rowRuns.clear();
        image.runs.clear();
    }
    image.rowRuns.shrink_to_fit();
    image.runs.shrink_to_fit();
}

int addImage(Image&& image) {
    images.emplace_back().image = std::move(image);
    return static_cast<int>(images.size());
}

int addSharedImage(std::shared_ptr<const Image> image) {
    images.emplace_back().shared = std::move(image);
    return static_cast<int>(images.size());
}

int addImageDecodedInBackground(bool (*decode)(const char* path, Image& image), const char* path) {
    images.emplace_back();
    Slot& slot = images.back();
    Image& image = slot.image;
    // The path is copied because the job may run after the caller's string is gone.
    decodeWorkers.submit([decode, name = std::string(path), &image] { return decode(name.c_str(), image); }, slot);
    return static_cast<int>(images.size());
}

const Image* imageFor(int handle) {
    if (handle < 1 || handle > static_cast<int>(images.size())) return nullptr;
    Slot& slot = images[static_cast<std::size_t>(handle) - 1];
    if (slot.pending.load(std::memory_order_acquire)) decodeWorkers.waitFor(slot);
    if (slot.failed) return nullptr;
    return slot.shared != nullptr ? slot.shared.get() : &slot.image;
}

void clearImages() {
    decodeWorkers.waitForAll();
    images.clear();
    ++generation;
}

std::uint64_t imagesGeneration() { return generation; }
