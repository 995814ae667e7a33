#include "app/recovery_keeper.h"

#include "editor/design_editor.h"
#include "files/design_io.h"
#include "files/recovery_file.h"
#include "files/safe_save.h"
#include "model/run_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace flowrig {

namespace {

// "recovery-PID.pro": the copy of a program that found the shared one taken.
QString keyed_name(qint64 pid) { return QString("recovery-%1.pro").arg(pid); }

// The process a keyed copy (or its lock) belongs to; 0 for any other name.
qint64 keyed_owner(const QString& name)
{
    static const QRegularExpression pattern("^recovery-([0-9]{1,9})\\.pro(\\.lock)?$");
    QRegularExpressionMatch m = pattern.match(name);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

bool process_gone(qint64 pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

} // namespace

RecoveryKeeper::RecoveryKeeper(const DesignEditor& editor, const QString& dir, QObject* parent)
    : QObject(parent), editor_(editor), failure_logged_(std::make_shared<std::atomic<bool>>(false))
{
    QString where = dir.isEmpty() ? QString::fromStdString(default_recovery_dir()) : dir;
    clean_bytes_ = current_bytes();
    writer_.setMaxThreadCount(1);
    if (where.isEmpty() || !QDir().mkpath(where)) {
        set_not_kept("no directory for the recovery copy");
        return;
    }
    // Saves killed half way left their temporary files here.
    remove_stale_temporaries(where.toStdString());
    const QDir state(where);
    // The shared copy, unless another running program keeps it (or its lock is no
    // file a lock can be taken on): then a copy of this program's own.
    if (!take(state.filePath(kRecoveryFileName)) &&
        !take(state.filePath(keyed_name(QCoreApplication::applicationPid())))) {
        set_not_kept("the recovery copy cannot be locked in " + where);
        return;
    }
    adopt_left_over(where);
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &RecoveryKeeper::save_now);
    timer_.start();
}

bool RecoveryKeeper::take(const QString& path)
{
    auto lock = std::make_unique<QLockFile>(path + ".lock");
    // A program killed while holding the lock left a stale one, which tryLock takes over.
    if (!lock->tryLock(0))
        return false;
    lock_ = std::move(lock);
    path_ = path;
    return true;
}

// A copy no running program keeps becomes this program's own copy, to be offered
// at start: the keyed copy of a program that crashed, or the shared copy when its
// lock is unusable (a directory in its place). One per start: the others wait
// for the next.
void RecoveryKeeper::adopt_left_over(const QString& dir)
{
    if (QFileInfo::exists(path_))
        return;
    const QDir state(dir);
    const QString shared = state.filePath(kRecoveryFileName);
    const QFileInfo shared_lock(shared + ".lock");
    if (path_ != shared && shared_lock.exists() && !shared_lock.isFile() &&
        QFileInfo(shared).isFile() && QFile::rename(shared, path_))
        return;
    bool adopted = false;
    for (const QFileInfo& entry : state.entryInfoList({"recovery-*.pro*"}, QDir::Files)) {
        const qint64 owner = keyed_owner(entry.fileName());
        if (owner == 0 || owner == QCoreApplication::applicationPid() || !process_gone(owner))
            continue;
        if (entry.fileName().endsWith(".lock")) {
            // The lock of a copy that is gone.
            if (!QFileInfo::exists(entry.filePath().chopped(5)))
                QFile::remove(entry.filePath());
            continue;
        }
        if (!adopted && QFile::rename(entry.filePath(), path_)) {
            adopted = true;
            QFile::remove(entry.filePath() + ".lock");
        }
    }
}

void RecoveryKeeper::set_not_kept(const QString& why, bool log)
{
    if (why == not_kept_)
        return;
    not_kept_ = why;
    if (log && !why.isEmpty())
        std::fprintf(stderr, "flowrig: %s; unsaved work is not kept for recovery.\n",
                     why.toLocal8Bit().constData());
    emit keeping_changed(why);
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
    // The disk work runs beside the window, so a run's steps never wait for it. Its
    // outcome comes back to the window's thread: a failure shows until a write
    // succeeds again.
    QPointer<RecoveryKeeper> self(this);
    writer_.start(
        [self, path = path_.toStdString(), bytes = std::move(bytes), logged = failure_logged_] {
            QString failure;
            try {
                save_file_safely(path, bytes);
                logged->store(false);
            } catch (const RunError& e) {
                failure =
                    QString("cannot write the recovery copy %1: %2")
                        .arg(QString::fromStdString(path), QString::fromStdString(e.description()));
                if (!logged->exchange(true))
                    std::fprintf(stderr, "flowrig: %s\n", failure.toLocal8Bit().constData());
            }
            QMetaObject::invokeMethod(
                qApp,
                [self, failure] {
                    if (self)
                        self->set_not_kept(failure, false);
                },
                Qt::QueuedConnection);
        });
}

} // namespace flowrig
