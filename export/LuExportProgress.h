#pragma once

#include "LuEvidenceExport.h"

#include <QString>

#include <atomic>
#include <functional>

// How far an evidence export is, in bytes: those of the steps on the job's
// own thread, plus those of the originals hashed beside them on another,
// against a total that starts as an estimate. The bar never runs back: when
// a step writes more than estimated, the total grows with it.
class LuExportProgress
{
public:
    using Report = std::function<void(qint64 done, qint64 total, LuEvidenceExport::Stage stage, const QString &subject)>;

    explicit LuExportProgress(Report report);

    // Bytes of the job's own thread, and what it is at.
    void advance(qint64 bytes, LuEvidenceExport::Stage stage, const QString &subject = QString());
    // Tells the stage without a step's bytes, before the total is known.
    void announce(LuEvidenceExport::Stage stage, const QString &subject);
    // Bytes of the originals hashed; from the hashing thread.
    void addHashed(qint64 bytes) { m_hashed += bytes; }

    qint64 done() const { return m_done; }
    qint64 total() const { return m_total; }
    void setTotal(qint64 total) { m_total = total; }
    // A step that will not run takes its share of the total with it.
    void withdraw(qint64 bytes);
    // At the end, whatever the estimate was: everything counted is done.
    qint64 finish();

private:
    Report m_report;
    qint64 m_done = 0;
    std::atomic<qint64> m_hashed{0};
    qint64 m_total = 0;
};
