#pragma once

#include "LuEvidenceExport.h"
#include "LuExportManifest.h"
#include "LuExportProgress.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <atomic>

// What one evidence export has done in its folder: the files and folders it
// made, so that a failure removes exactly those (rollBack()); the files it
// exported, each hashed in its place and listed in the manifest; how far it
// is; and the first failure, with its status and reason.
//
// Every writing step names its files here before writing them (temporary
// and final names alike), so that nothing it leaves survives a rollback.
class LuExportJournal
{
public:
    LuExportJournal(const QString &destination, const std::atomic_bool *cancel, LuExportProgress::Report report);

    QString destination() const { return m_destination; }
    QString pathOf(const QString &name) const;
    const std::atomic_bool *cancelFlag() const { return m_cancel; }
    bool cancelled() const { return *m_cancel; }
    LuExportProgress &progress() { return m_progress; }
    LuExportManifest &manifest() { return m_manifest; }

    // Makes the destination when missing, or checks that it is empty, then
    // that it can be written and has `needed` bytes free.
    bool openDestination(qint64 needed);
    bool makeFolder(const QString &path);
    // Removed on failure, whether or not it came to exist.
    void willWrite(const QString &path) { m_written.append(path); }
    bool writeWhole(const QString &path, const QByteArray &bytes);
    bool copy(const QString &source, const QString &path);
    bool publish(const QString &temporary, const QString &finalPath);
    // Hashes a file in its place and lists it in the manifest.
    bool record(const QString &path, const QString &kind, const QString &channel, const QJsonObject &derived = {});

    // Each answers false, so that a step can return what they answer.
    bool failWith(LuEvidenceExport::Status status, const QString &message);
    bool failWithErrno(int error, const QString &message);
    LuEvidenceExport::Status status() const { return m_status; }
    QString message() const { return m_message; }

    void rollBack();

private:
    QString m_destination;
    const std::atomic_bool *m_cancel;
    LuExportProgress m_progress;
    LuExportManifest m_manifest;
    LuEvidenceExport::Status m_status = LuEvidenceExport::Ok;
    QString m_message;
    QStringList m_written; // final and temporary paths this run created
    QStringList m_createdFolders;
};
