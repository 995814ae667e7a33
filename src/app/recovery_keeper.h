#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class QLockFile;

namespace flowrig {

class DesignEditor;

// Keeps a copy of the unsaved design in the state directory, so that a crash or a
// power cut does not lose it. The copy is written at most every 30 seconds while
// the design has unsaved changes and at once before a run starts; Save as, Open,
// New and a clean end remove it. A lock file beside the copy tells a second running
// program to leave it alone; that one keeps a copy of its own, named after its
// process. Whenever this window's work is not being kept (no place for a copy, or
// the copy cannot be written), `not_kept` says why.
class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 30000;

    // `dir` empty: the default state directory.
    RecoveryKeeper(const DesignEditor& editor, const QString& dir, QObject* parent = nullptr);
    ~RecoveryKeeper() override; // a clean end: the copy goes

    QString path() const { return path_; }
    // This program holds the lock of its copy and so keeps it.
    bool keeps_copy() const { return lock_ != nullptr; }
    // Why this window's unsaved work is not being kept; empty while it is.
    QString not_kept() const { return not_kept_; }
    // A copy left by a program that did not end properly: when it was written.
    std::optional<QDateTime> left_over() const;

    // The design has changes no file holds.
    bool is_modified() const;
    // The design now matches a file (Save as, Open) or is new: the copy goes.
    void mark_clean();
    // Forget the copy (the user declined it, or the design is clean).
    void discard();
    // Wait until the copy being written is on disk.
    void wait_for_writer();

signals:
    // The work's protection changed; `why` is empty while it is kept.
    void keeping_changed(const QString& why);

public slots:
    // Write the copy now when the design has unsaved changes (before a run).
    void save_now();

private:
    bool take(const QString& path);
    void adopt_left_over(const QString& dir);
    void set_not_kept(const QString& why, bool log = true);
    void write(std::string bytes);
    std::string current_bytes() const;

    const DesignEditor& editor_;
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    QTimer timer_;
    QThreadPool writer_;
    std::string clean_bytes_;   // the design as the last Save as, Open or New left it
    std::string written_bytes_; // what the copy on disk holds
    std::shared_ptr<std::atomic<bool>> failure_logged_;
    QString not_kept_;
};

} // namespace flowrig
