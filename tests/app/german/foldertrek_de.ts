<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BrowseCommand</name>
    <message>
        <source>Unable to find device</source>
        <translation>Das Gerät wurde nicht gefunden</translation>
    </message>
</context>
<context>
    <name>CloseTitleBar</name>
    <message>
        <source>Title bar</source>
        <translation>Titelleiste</translation>
    </message>
</context>
<context>
    <name>DirListBox</name>
    <message>
        <source>(cannot be read)</source>
        <translation>(nicht lesbar)</translation>
    </message>
</context>
<context>
    <name>MessageBoxes</name>
    <message>
        <source>Unexpected Error</source>
        <translation>Unerwarteter Fehler</translation>
    </message>
</context>
<context>
    <name>ScanProgressView</name>
    <message>
        <source>Folders found: %1</source>
        <translation>Gefundene Ordner: %1</translation>
    </message>
    <message>
        <source>Files found: %1</source>
        <translation>Gefundene Dateien: %1</translation>
    </message>
    <message>
        <source>Reading: %1</source>
        <translation>Wird gelesen: %1</translation>
    </message>
    <message>
        <source>Press Esc to stop</source>
        <translation>Zum Abbrechen Esc drücken</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Scan stopped.</source>
        <translation>Durchsuchen abgebrochen.</translation>
    </message>
</context>
<context>
    <name>frmAbout</name>
    <message>
        <source>About %1</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>Main Programmer:
    R.Ostal</source>
        <translation>Hauptprogrammierer:
    R.Ostal</translation>
    </message>
    <message>
        <source>Unable to open the page:
</source>
        <translation>Die Seite kann nicht geöffnet werden:
</translation>
    </message>
</context>
<context>
    <name>frmBrowse</name>
    <message>
        <source>Select Folder</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>Browse for Folder...</source>
        <translation>Ordner durchsuchen...</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>frmDrive</name>
    <message>
        <source>Drive Information</source>
        <translation>Laufwerksinformationen</translation>
    </message>
    <message>
        <source>Computer Name:</source>
        <translation>Computername:</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Drive Type:</source>
        <translation>Laufwerkstyp:</translation>
    </message>
    <message>
        <source>Free Space:</source>
        <translation>Freier Speicher:</translation>
    </message>
    <message>
        <source>Used Space:</source>
        <translation>Belegter Speicher:</translation>
    </message>
    <message>
        <source>Total Size:</source>
        <translation>Gesamtgröße:</translation>
    </message>
    <message>
        <source>Space &amp;Avaliable</source>
        <translation>&amp;Verfügbarer Speicher</translation>
    </message>
    <message>
        <source>Free disk storage space left</source>
        <translation>Verbleibender freier Speicherplatz</translation>
    </message>
    <message>
        <source>Space &amp;Used</source>
        <translation>&amp;Belegter Speicher</translation>
    </message>
    <message>
        <source>The percentage of space used on the disk</source>
        <translation>Der belegte Anteil des Datenträgers</translation>
    </message>
    <message>
        <source>Computer Name not detected</source>
        <translation>Computername nicht erkannt</translation>
    </message>
    <message>
        <source>Username not detected</source>
        <translation>Benutzername nicht erkannt</translation>
    </message>
</context>
<context>
    <name>frmEgg</name>
    <message>
        <source>Made by Varelin</source>
        <translation>Hergestellt von Varelin</translation>
    </message>
    <message>
        <source>Main Programmer: R.Ostal</source>
        <translation>Hauptprogrammierer: R.Ostal</translation>
    </message>
    <message>
        <source>Encryption Tool: </source>
        <translation>Verschlüsselungswerkzeug: </translation>
    </message>
    <message>
        <source>Also thanks to: </source>
        <translation>Außerdem danken wir: </translation>
    </message>
    <message>
        <source>Egg</source>
        <translation>Ei</translation>
    </message>
</context>
<context>
    <name>frmFile</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <source>Unable to open file</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
</context>
<context>
    <name>frmMDI</name>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>Folder to scan</source>
        <translation>Zu durchsuchender Ordner</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <source>Browse for a folder</source>
        <translation>Nach einem Ordner suchen</translation>
    </message>
    <message>
        <source>Number of Lines:</source>
        <translation>Anzahl der Zeilen:</translation>
    </message>
    <message>
        <source>Folder tree</source>
        <translation>Ordnerbaum</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Load Drive Information</source>
        <translation>Laufwerksinformationen laden</translation>
    </message>
    <message>
        <source>That drive does not exist</source>
        <translation>Dieses Laufwerk existiert nicht</translation>
    </message>
    <message>
        <source>Number of Lines: %1</source>
        <translation>Anzahl der Zeilen: %1</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>&amp;Save Results</source>
        <translation>Ergebnisse &amp;speichern</translation>
    </message>
    <message>
        <source>&amp;Close Window</source>
        <translation>Fenster s&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;File Info Box</source>
        <translation>&amp;Dateiinfo-Fenster</translation>
    </message>
    <message>
        <source>&amp;Line Counter</source>
        <translation>&amp;Zeilenzähler</translation>
    </message>
    <message>
        <source>&amp;Drive Information</source>
        <translation>&amp;Laufwerksinformationen</translation>
    </message>
    <message>
        <source>&amp;Goto</source>
        <translation>&amp;Gehe zu</translation>
    </message>
    <message>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <source>&amp;Load from Clipboard</source>
        <translation>Aus der &amp;Zwischenablage laden</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>&amp;Über</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Do you want to set the folder to browse as:
</source>
        <translation>Soll der zu durchsuchende Ordner so gesetzt werden:
</translation>
    </message>
    <message>
        <source>Load from Clipboard</source>
        <translation>Aus der Zwischenablage laden</translation>
    </message>
    <message>
        <source>Save Information</source>
        <translation>Informationen speichern</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>The folder / drive entered is not valid or could not be found.</source>
        <translation>Der eingegebene Ordner oder das Laufwerk ist ungültig oder wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unable to find that directory</source>
        <translation>Dieses Verzeichnis wurde nicht gefunden</translation>
    </message>
</context>
<context>
    <name>frmSplash</name>
    <message>
        <source>Platform</source>
        <translation>Plattform</translation>
    </message>
</context>
<context>
    <name>frmWebHelp</name>
    <message>
        <source>WebHelp v1.0</source>
        <translation>Webhilfe v1.0</translation>
    </message>
    <message>
        <source>&amp;Help Home</source>
        <translation>&amp;Hilfe-Startseite</translation>
    </message>
    <message>
        <source>&amp;Varelin Home</source>
        <translation>&amp;Varelin-Startseite</translation>
    </message>
    <message>
        <source>Unable to load the page:
</source>
        <translation>Die Seite kann nicht geladen werden:
</translation>
    </message>
</context>
<context>
    <name>modDriveType</name>
    <message>
        <source>CD-ROM</source>
        <translation>CD-ROM</translation>
    </message>
    <message>
        <source>Fixed Drive</source>
        <translation>Festplatte</translation>
    </message>
    <message>
        <source>Ram Disk</source>
        <translation>RAM-Disk</translation>
    </message>
    <message>
        <source>Remote Drive</source>
        <translation>Netzlaufwerk</translation>
    </message>
    <message>
        <source>Removable Drive</source>
        <translation>Wechseldatenträger</translation>
    </message>
    <message>
        <source>Hard Drive</source>
        <translation>Festplatte</translation>
    </message>
</context>
<context>
    <name>modInfo</name>
    <message>
        <source>Not available</source>
        <translation>Nicht verfügbar</translation>
    </message>
</context>
</TS>
