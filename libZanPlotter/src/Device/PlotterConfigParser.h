#pragma once

#include "CustomXmlCollector.h"
#include "PlotXmlHandler.h"
#include "PlotterConfig.h"

namespace ZanSystem {
namespace Plot {

// Reads one .pcf document; writes one with toXml.
class PlotterConfigParser : public PlotXmlHandler
{
public:
    PlotterConfigParser();
    ~PlotterConfigParser() override;

    bool startDocument() override;
    // A configuration without a port it can use is refused, not read as a
    // serial line with no name.
    bool endDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool characters(const QString& text) override;

    PlotterConfig& result() { return m_config; }
    // The document named a tcpip port / carried its password in clear (an
    // old file, whose password belongs in the credential store).
    bool hasTcpIpElement() const { return m_tcpipSeen; }
    bool hasPasswordAttribute() const { return m_passwordInDocument; }

    // The document text; the TCP/IP password is never written.
    static QString toXml(const PlotterConfig& config);

    // Root names of the generators' preference elements ("preference", and
    // "preferenceSpeed" of the speed-controlled cutters).
    static bool isPreferenceElement(const QString& name);

private:
    bool readRoot(const QXmlAttributes& attributes);
    bool readPaper(const QXmlAttributes& attributes);
    bool readSerial(const QXmlAttributes& attributes);
    bool readTcpIp(const QXmlAttributes& attributes);
    bool readUsb(const QXmlAttributes& attributes);
    bool readFilePort(const QXmlAttributes& attributes);

    PlotterConfig m_config;
    CustomXmlCollector m_collector;
    bool m_tcpipSeen = false;
    bool m_portSeen = false;
    bool m_passwordInDocument = false;
};

} // namespace Plot
} // namespace ZanSystem
