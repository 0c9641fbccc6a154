/*
 * Counts an export's bytes and hands each change to the report callback; every advance raises the
 * total to at least done plus hashed, so the reported share never passes one.
 */
#include "LuExportProgress.h"

#include <algorithm>
#include <utility>

LuExportProgress::LuExportProgress(Report report)
    : m_report(std::move(report))
{
}

void LuExportProgress::advance(qint64 bytes, LuEvidenceExport::Stage stage, const QString &subject)
{
    m_done += std::max<qint64>(0, bytes);
    // Estimates of the cuts' sizes may fall short; the bar never runs back.
    m_total = std::max(m_total, m_done + m_hashed);
    m_report(m_done + m_hashed, m_total, stage, subject);
}

void LuExportProgress::announce(LuEvidenceExport::Stage stage, const QString &subject)
{
    m_report(0, 0, stage, subject);
}

void LuExportProgress::withdraw(qint64 bytes)
{
    // Lowers the total, but never below what is counted: with 100 counted and a total of 150,
    // withdrawing 80 leaves 100.
    m_total = std::max(m_done + m_hashed, m_total - bytes);
}

qint64 LuExportProgress::finish()
{
    m_total = std::max(m_total, m_done + m_hashed);
    return m_total;
}
