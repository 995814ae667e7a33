#include "app/recovery_keeper.h"

#include "editor/design_editor.h"
#include "files/design_io.h"
#include "files/recovery_file.h"
#include "model/run_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>

namespace flowrig {

RecoveryKeeper::RecoveryKeeper(const DesignEditor& editor, const QString& dir, QObject* parent)
    : QObject(parent), editor_(editor), failure_logged_(std::make_shared<std::atomic<bool>>(false))
{
    QString where = dir.isEmpty() ? QString::fromStdString(default_recovery_dir()) : dir;
    clean_bytes_ = current_bytes();
    writer_.setMaxThreadCount(1);
    if (where.isEmpty() || !QDir().mkpath(where)) {
        std::fprintf(stderr, "flowrig: no directory for the recovery copy; it is not kept.\n");
        return;
    }
    path_ = QDir(where).filePath(kRecoveryFileName);
    auto lock = std::make_unique<QLockFile>(path_ + ".lock");
    // A program killed while holding the lock left a stale one, which tryLock takes over.
    if (!lock->tryLock(0))
        return;
    lock_ = std::move(lock);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::save_now);
    timer_.start();
}

RecoveryKeeper::~RecoveryKeeper() { discard(); }

std::optional<QDateTime> RecoveryKeeper::left_over() const
{
    QFileInfo info(path_);
    if (!keeps_copy() || !info.isFile())
        return std::nullopt;
    return info.lastModified();
}

std::string RecoveryKeeper::current_bytes() const
{
    try {
        return recovery_bytes(editor_.sheet(), editor_.settings());
    } catch (const RunError&) {
        // A design the file format cannot hold has no copy either.
        return clean_bytes_;
    }
}

bool RecoveryKeeper::is_modified() const { return current_bytes() != clean_bytes_; }

void RecoveryKeeper::mark_clean()
{
    clean_bytes_ = current_bytes();
    discard();
}

void RecoveryKeeper::discard()
{
    if (!keeps_copy())
        return;
    wait_for_writer();
    QFile::remove(path_);
    written_bytes_.clear();
}

void RecoveryKeeper::wait_for_writer() { writer_.waitForDone(); }

void RecoveryKeeper::save_now()
{
    if (!keeps_copy())
        return;
    std::string bytes = current_bytes();
    if (bytes == clean_bytes_) {
        // Changes undone by hand: nothing is lost without a copy.
        if (!written_bytes_.empty())
            discard();
        return;
    }
    if (bytes == written_bytes_)
        return;
    write(std::move(bytes));
}

void RecoveryKeeper::write(std::string bytes)
{
    written_bytes_ = bytes;
    // The disk work runs beside the window, so a run's steps never wait for it.
    writer_.start([path = path_.toStdString(), bytes = std::move(bytes), logged = failure_logged_] {
        try {
            SaveSeam seam;
            save_file_safely(path, bytes, seam);
        } catch (const RunError& e) {
            if (!logged->exchange(true))
                std::fprintf(stderr, "flowrig: cannot write the recovery copy %s: %s\n",
                             path.c_str(), e.description().c_str());
        }
    });
}

} // namespace flowrig
