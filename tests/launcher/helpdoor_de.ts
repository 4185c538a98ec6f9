<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- A small German catalogue of the programs' texts for the tests: Helpdoor's message. -->
<TS version="2.1" language="de_DE">
<context>
    <name>Module1</name>
    <message>
        <source>File not found:
</source>
        <translation>Datei nicht gefunden:
</translation>
    </message>
    <message>
        <source>(No display could be opened to show this message.)</source>
        <translation>(Keine Anzeige konnte geöffnet werden, um diese Meldung zu zeigen.)</translation>
    </message>
</context>
</TS>
