#pragma once

#include <QString>
#include <QStringList>
#include <QXmlDefaultHandler>

namespace ZanSystem {
namespace Vantrel {

// Finds the device a submitted job is addressed to, before the engine sees it.
class PlotJobPreInterpreter : public QXmlDefaultHandler
{
public:
    PlotJobPreInterpreter();

    bool startDocument() override;
    bool startElement(const QString& namespaceURI, const QString& localName, const QString& qName,
                      const QXmlAttributes& atts) override;
    bool endElement(const QString& namespaceURI, const QString& localName, const QString& qName) override;
    bool endDocument() override;
    bool error(const QXmlParseException& exception) override;
    QString errorString() const override;

    // The error text; empty when the job may go on.
    QString preInterprete(const QString& xml);

    bool isRemoteJob() const { return m_isRemoteJob; }
    int actualDeviceType() const { return m_deviceType; }
    const QString& deviceName() const { return m_deviceName; }
    const QString& deviceBrand() const { return m_deviceBrand; }
    const QString& deviceModel() const { return m_deviceModel; }

    // True when the whole text was read and its only device, network,
    // plotter and printer elements are the one target
    // plotJob/jobHeader/device/network/(plotter|printer): the engine's
    // reader takes the last such element, this reader the first, so with
    // any other shape a job could be checked for one device and go to another.
    bool hasSingleNetworkTarget() const;

private:
    QString m_errorString;
    bool m_isRemoteJob = false;
    int m_deviceType = 1;
    QString m_deviceName;
    QString m_deviceBrand;
    QString m_deviceModel;
    bool m_networkSeen = false;
    bool m_deviceSeen = false;

    // The shape of the whole document, read past the point where the
    // target is known.
    bool m_targetKnown = false;
    bool m_readToEnd = false;
    int m_deviceElements = 0;
    int m_networkElements = 0;
    int m_targetElements = 0;
    bool m_targetAtItsPlace = false;
    QStringList m_path;
};

} // namespace Vantrel
} // namespace ZanSystem
