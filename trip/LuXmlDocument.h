#pragma once

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

// The frame the XML exports share: an indented UTF-8 document whose root
// element lies in the format's namespace and declares one extension
// namespace under a prefix. Elements in between are written through xml().
class LuXmlDocument
{
public:
    LuXmlDocument(const QString &ns, const QString &root, const QString &extensionNs, const QString &prefix);

    QXmlStreamWriter &xml() { return m_xml; }
    // A text element in the document's own namespace.
    void text(const QString &name, const QString &value) { m_xml.writeTextElement(m_ns, name, value); }
    void begin(const QString &name) { m_xml.writeStartElement(m_ns, name); }
    void end() { m_xml.writeEndElement(); }
    // Closes every open element and gives the document.
    QByteArray finish();

private:
    QString m_ns;
    QByteArray m_out;
    QXmlStreamWriter m_xml;
};
