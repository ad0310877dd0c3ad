/*
 * Pairs a mutex with its owner's thread id, from which Release tells whether there is a lock to
 * give up and retake.
 */
#include "kernel/data/DataManLock.h"

void DataManLock::lock()
{
    mutex_.lock();
    owner_.store(std::this_thread::get_id());
}

void DataManLock::unlock()
{
    // Cleared before unlocking; afterwards it could wipe out the next owner's id.
    owner_.store(std::thread::id{});
    mutex_.unlock();
}

bool DataManLock::heldByThisThread() const
{
    return owner_.load() == std::this_thread::get_id();
}

DataManLock::Release::Release(DataManLock& lock) : lock_(lock), held_(lock.heldByThisThread())
{
    if (!held_)
        return;
    if (lock_.beforeRelease_)
        lock_.beforeRelease_();
    lock_.unlock();
}

DataManLock::Release::~Release()
{
    if (held_)
        lock_.lock();
}
