#pragma once

#include <QEventLoop>
#include <exception>
#include <optional>
#include <qcorotask.h>

namespace lumora::test {

namespace detail {
template <typename T> QCoro::Task<> runCatching(QCoro::Task<T> task, QEventLoop &loop, bool &done,
                                                std::exception_ptr &error, std::optional<T> &result)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<> runCatchingVoid(QCoro::Task<> task, QEventLoop &loop, bool &done, std::exception_ptr &error)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

// Runs a task to its end on a nested event loop and gives its result, or
// rethrows its exception. (QCoro's own waitFor never returns when the task
// throws.)
template <typename T> T wait(QCoro::Task<T> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<T> result;
    detail::runCatching<T>(std::move(task), loop, done, error, result);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void wait(QCoro::Task<> task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    detail::runCatchingVoid(std::move(task), loop, done, error);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

} // namespace lumora::test
