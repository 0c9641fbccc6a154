/*
 * Wraps a QXmlStreamWriter over the member buffer m_out, which is declared before the writer and
 * so exists when the writer is built. The constructor opens the document and its root element, and
 * finish closes them.
 */
#include "LuXmlDocument.h"

LuXmlDocument::LuXmlDocument(const QString &ns, const QString &root, const QString &extensionNs, const QString &prefix)
    : m_ns(ns)
    , m_xml(&m_out)
{
    m_xml.setAutoFormatting(true);
    m_xml.setAutoFormattingIndent(2);
    m_xml.writeStartDocument();
    m_xml.writeDefaultNamespace(m_ns);
    m_xml.writeNamespace(extensionNs, prefix);
    m_xml.writeStartElement(m_ns, root);
}

QByteArray LuXmlDocument::finish()
{
    m_xml.writeEndDocument();
    return m_out;
}
