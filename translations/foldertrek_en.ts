<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English's forms of the texts with a count (the plural messages); every other text is
     English as written. Brought up to date with
     lupdate -pluralonly @build/translations/sources.lst -ts translations/foldertrek_en.ts -->
<TS version="2.1" language="en_US">
<context>
    <name>frmMain</name>
    <message numerus="yes">
        <source>%n folder(s) could not be read and was/were skipped:</source>
        <translation>
            <numerusform>%n folder could not be read and was skipped:</numerusform>
            <numerusform>%n folders could not be read and were skipped:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>
... and %n more: Show Details lists them all.</source>
        <translation>
            <numerusform>
... and %n more: Show Details lists them all.</numerusform>
            <numerusform>
... and %n more: Show Details lists them all.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>modMain</name>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n bytes</numerusform>
            <numerusform>%n bytes</numerusform>
        </translation>
    </message>
</context>
</TS>
