<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>%1</source>
        <comment>translation added in case information is to be added to the plots axes</comment>
        <translation>%1</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Channel_%1</source>
        <translation>Channel_%1</translation>
    </message>
    <message>
        <source>Unable to connect to the orvid(R) Data Service</source>
        <translation>Unable to connect to the orvid(R) Data Service</translation>
    </message>
    <message>
        <source>No host address for the orvid(R) Data Service in %1 file.</source>
        <translation>No host address for the orvid(R) Data Service in %1 file.</translation>
    </message>
</context>
<context>
    <name>Vostra::LibOrvidQt::AuditTrailModel</name>
    <message>
        <source>Timestamp</source>
        <translation>Timestamp</translation>
    </message>
    <message>
        <source>User</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>Entry</translation>
    </message>
</context>
<context>
    <name>Vostra::LibOrvidQt::FullReAnalyzer</name>
    <message>
        <source>No chamber to re-analyse</source>
        <translation>No chamber to re-analyse</translation>
    </message>
</context>
<context>
    <name>Vostra::LibOrvidQt::ReAnalyzer</name>
    <message>
        <source>Unable to perform analysis, try a new configuration file.</source>
        <translation>Unable to perform analysis, try a new configuration file.</translation>
    </message>
</context>
<context>
    <name>Vostra::LibOrvidQt::ZephralVexor</name>
    <message>
        <source>Unable to perform analysis, try a new configuration file.</source>
        <translation>Unable to perform analysis, try a new configuration file.</translation>
    </message>
</context>
<context>
    <name>Vostra::LibOrvidQt::ZoneModel</name>
    <message>
        <source>Visible</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Positive</source>
        <translation>Positive</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>Negative</translation>
    </message>
</context>
<context>
    <name>Impl::Exporter</name>
    <message>
        <source>Cannot export CSV/Excel: no signature</source>
        <translation>Cannot export CSV/Excel: no signature</translation>
    </message>
    <message>
        <source>Signed by %1 (%2)</source>
        <translation>Signed by %1 (%2)</translation>
    </message>
    <message>
        <source>Signature</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>Signature meaning</source>
        <translation>Signature meaning</translation>
    </message>
</context>
<context>
    <name>ExportWidget</name>
    <message>
        <source>Images</source>
        <translation>Zephral Images (.png)</translation>
    </message>
    <message>
        <source>Unable to create directory %1</source>
        <translation>Unable to create directory %1</translation>
    </message>
</context>
</TS>