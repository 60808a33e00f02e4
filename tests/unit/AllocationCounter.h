#pragma once

/** Counts the heap operations and lock acquisitions that the calling thread makes
    while an AllocationCounter is alive on it.

    The test binary replaces every form of the global operator new and delete, the
    malloc family (malloc, calloc, realloc, free, aligned_alloc, posix_memalign,
    memalign) and the pthread lock and semaphore waits (mutex, rwlock, spin lock,
    sem_wait), each forwarding to the real one. Outside a counter they only forward.

    Under AddressSanitizer or ThreadSanitizer the sanitizer owns malloc, so only the
    operator new family is counted there; under ThreadSanitizer the lock calls are
    left to its own interceptors and not counted.
*/
class AllocationCounter
{
public:
    /** Starts counting on this thread, from 0. */
    AllocationCounter() noexcept;

    /** Stops counting on this thread. */
    ~AllocationCounter() noexcept;

    /** Allocations and releases (operator new and delete, and the malloc family where counted). */
    long getHeapOperations() const noexcept;

    /** Lock, try-lock and wait calls on mutexes, rwlocks, spin locks and semaphores. */
    long getLockAcquisitions() const noexcept;

    static bool countsMallocFamily() noexcept;
    static bool countsLocks() noexcept;

private:
    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
