<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>FileAssociation</name>
    <message>
        <location filename="../app/association.cpp" line="+44"/>
        <source>Die Registrierung konnte nicht geändert werden.</source>
        <translation>The registry could not be changed.</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>Die Datei „%1“ konnte nicht geschrieben werden.</source>
        <translation>The file &quot;%1&quot; could not be written.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Die Datei „%1“ konnte nicht gelöscht werden.</source>
        <translation>The file &quot;%1&quot; could not be deleted.</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Fehler!</source>
        <translation type="vanished">Error!</translation>
    </message>
    <message>
        <source>Fehler beim Laden der STI-Datei.</source>
        <translation type="vanished">Error loading the STI file.</translation>
    </message>
    <message>
        <source>Datei konnte nicht geöffnet werden.</source>
        <translation type="vanished">The file could not be opened.</translation>
    </message>
    <message>
        <source>Achtung!</source>
        <translation type="vanished">Attention!</translation>
    </message>
    <message>
        <source>Die Änderungen an der aktuellen Datei wurden noch nicht gespeichert. Soll dies jetzt geschehen?</source>
        <translation type="vanished">The changes to the current file have not been saved yet. Do you want to save them now?</translation>
    </message>
    <message>
        <source>Fehler beim Speichern der STI-Datei.</source>
        <translation type="vanished">Error saving the STI file.</translation>
    </message>
    <message>
        <source>Fehler beim Speichern der Palette.</source>
        <translation type="vanished">Error saving the palette.</translation>
    </message>
    <message>
        <source>Fehler beim Laden der Palette.</source>
        <translation type="vanished">Error loading the palette.</translation>
    </message>
    <message>
        <source>JA2 STI-Bilddatei</source>
        <translation type="vanished">JA2 STI picture file</translation>
    </message>
    <message>
        <source>Ö&amp;ffnen</source>
        <translation type="vanished">&amp;Open</translation>
    </message>
    <message>
        <source>Alle Paletten|*.stp;*.col;*.act;*.bmp|STI Palette|*.stp|Sirtech Palette|*.col|Photoshop Palette|*.act|Bitmap|*.bmp</source>
        <translation type="vanished">All palettes|*.stp;*.col;*.act;*.bmp|STI palette|*.stp|Sirtech palette|*.col|Photoshop palette|*.act|Bitmap|*.bmp</translation>
    </message>
    <message>
        <source>Die angegebene Datei konnte nicht gefunden werden!</source>
        <translation type="vanished">The given file could not be found!</translation>
    </message>
    <message>
        <source>STI-Datei|*.sti</source>
        <translation type="vanished">STI file|*.sti</translation>
    </message>
    <message>
        <source>Bitmap|*.bmp</source>
        <translation type="vanished">Bitmap|*.bmp</translation>
    </message>
</context>
<context>
    <name>TFAbout</name>
    <message>
        <location filename="../app/tfabout.cpp" line="+51"/>
        <source>Über Varnelo</source>
        <translation>About Varnelo</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>von</source>
        <translation>by</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>und dem</source>
        <translation>and the</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Support:</source>
        <translation>Support:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Forum</source>
        <translation>Forum</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>E-Mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Updates:</source>
        <translation>Updates:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>STI-Community</source>
        <translation>STI community</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TFColSelect</name>
    <message>
        <source>Farbwähler</source>
        <translation type="vanished">Colour picker</translation>
    </message>
    <message>
        <source>&gt; &gt; &gt;   grün  &gt; &gt; &gt;</source>
        <translation type="vanished">&gt; &gt; &gt;   green  &gt; &gt; &gt;</translation>
    </message>
    <message>
        <source>/\ /\ /\    r o t    /\ /\ /\</source>
        <translation type="vanished">/\ /\ /\    r e d    /\ /\ /\</translation>
    </message>
    <message>
        <source>/\ /\ /\    b l a u   /\ /\ /\</source>
        <translation type="vanished">/\ /\ /\    b l u e   /\ /\ /\</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation type="vanished">OK</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation type="vanished">Cancel</translation>
    </message>
</context>
<context>
    <name>TFNew</name>
    <message>
        <source>Neue STI-Datei erstellen</source>
        <translation type="vanished">Create a new STI file</translation>
    </message>
    <message>
        <source>Welcher Typ von STI-Datei soll erstellt werden?</source>
        <translation type="vanished">Which type of STI file shall be created?</translation>
    </message>
    <message>
        <source>Singlepage: Ein Bild mit hoher Farbzahl.</source>
        <translation type="vanished">Single page: one picture with many colours.</translation>
    </message>
    <message>
        <source>Collection: Beliebig viele Bilder mit einer Palette mit 256 Farben.</source>
        <translation type="vanished">Collection: any number of pictures sharing a palette of 256 colours.</translation>
    </message>
    <message>
        <source>Von wo soll die Palette bezogen werden?</source>
        <translation type="vanished">Where shall the palette come from?</translation>
    </message>
    <message>
        <source>Die Standartpalette verwenden.</source>
        <translation type="vanished">Use the standard palette.</translation>
    </message>
    <message>
        <source>Diese Palette laden:</source>
        <translation type="vanished">Load this palette:</translation>
    </message>
    <message>
        <source>Neue Datei erstellen</source>
        <translation type="vanished">Create new file</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation type="vanished">Cancel</translation>
    </message>
</context>
<context>
    <name>TSTIMain</name>
    <message>
        <source>Eine neue STI-Datei erstellen</source>
        <translation type="vanished">Create a new STI file</translation>
    </message>
    <message>
        <source>STI-Datei öffnen</source>
        <translation type="vanished">Open STI file</translation>
    </message>
    <message>
        <source>STI-Speichern</source>
        <translation type="vanished">Save STI</translation>
    </message>
    <message>
        <source>STI-Speichern unter...</source>
        <translation type="vanished">Save STI as...</translation>
    </message>
    <message>
        <source>.STI-Dateien mit diesem Programm verknüpfen</source>
        <translation type="vanished">Associate .STI files with this program</translation>
    </message>
    <message>
        <source>Infos über das Programm</source>
        <translation type="vanished">About this program</translation>
    </message>
    <message>
        <source>Transparenz zeigen</source>
        <translation type="vanished">Show transparency</translation>
    </message>
    <message>
        <source>Letzte Bildänderung rückgängig machen</source>
        <translation type="vanished">Undo the last picture change</translation>
    </message>
    <message>
        <source>Aktuelles Bild in die Zwischenablage kopieren</source>
        <translation type="vanished">Copy the current picture to the clipboard</translation>
    </message>
    <message>
        <source>Aktuelles Bild als Bitmap speichern</source>
        <translation type="vanished">Save the current picture as a bitmap</translation>
    </message>
    <message>
        <source>Aktuelles Bild durch die Zwischenablage ersetzen</source>
        <translation type="vanished">Replace the current picture with the clipboard</translation>
    </message>
    <message>
        <source>Aktuelles Bild durch eine Bitmapdatei ersetzen</source>
        <translation type="vanished">Replace the current picture with a bitmap file</translation>
    </message>
    <message>
        <source>Größe: </source>
        <translation type="vanished">Size: </translation>
    </message>
    <message>
        <source>Größe des aktuellen Bildes in Pixeln</source>
        <translation type="vanished">Size of the current picture in pixels</translation>
    </message>
    <message>
        <source>Position: x=</source>
        <translation type="vanished">Position: x=</translation>
    </message>
    <message>
        <source>Anzeigeposition des aktuellen Bildes</source>
        <translation type="vanished">Display position of the current picture</translation>
    </message>
    <message>
        <source>Anzeigeposition des aktuellen Bildes in x-Richtung</source>
        <translation type="vanished">Display position of the current picture in x direction</translation>
    </message>
    <message>
        <source>Anzeigeposition des aktuellen Bildes in y-Richtung</source>
        <translation type="vanished">Display position of the current picture in y direction</translation>
    </message>
    <message>
        <source>zeigen</source>
        <translation type="vanished">show</translation>
    </message>
    <message>
        <source>Das Bild entsprechend der Werte verschoben anzeigen</source>
        <translation type="vanished">Show the picture shifted by these values</translation>
    </message>
    <message>
        <source>Key Frame</source>
        <translation type="vanished">Key frame</translation>
    </message>
    <message>
        <source>Wenn makiert beginnt bei diesem Bild ein neuer Abschnitt in der Animation</source>
        <translation type="vanished">When checked, a new section of the animation starts at this picture</translation>
    </message>
    <message>
        <source>Vor diesem Bild ein neues einfügen</source>
        <translation type="vanished">Insert a new picture before this one</translation>
    </message>
    <message>
        <source>[Linksklick]:Ein Bild zurrück [Rechtsklick]:Animation rückwärtz starten</source>
        <translation type="vanished">[Left click]: One picture back [Right click]: Play the animation backwards</translation>
    </message>
    <message>
        <source>Aktuelle Bildposition in der Datei</source>
        <translation type="vanished">Position of the current picture in the file</translation>
    </message>
    <message>
        <source>[Linksklick]:Ein Bild nach vorne [Rechtsklick]:Animation starten</source>
        <translation type="vanished">[Left click]: One picture forward [Right click]: Play the animation</translation>
    </message>
    <message>
        <source>Nach diesem Bild ein neues einfügen</source>
        <translation type="vanished">Insert a new picture after this one</translation>
    </message>
    <message>
        <source>BildNr.:</source>
        <translation type="vanished">Picture no.:</translation>
    </message>
    <message>
        <source>Nummer des aktuellen Bildes</source>
        <translation type="vanished">Number of the current picture</translation>
    </message>
    <message>
        <source>Das aktuelle Bild löschen</source>
        <translation type="vanished">Delete the current picture</translation>
    </message>
    <message>
        <source>Pause:</source>
        <translation type="vanished">Delay:</translation>
    </message>
    <message>
        <source>Zeit zwischen den einzelnen Animationsschritten</source>
        <translation type="vanished">Time between the steps of the animation</translation>
    </message>
    <message>
        <source>[Linksklick]: Vordergrundfarbe wählen [Rechtsklick]: Hintergrundfarbe wählen [Doppelklick]: Farbe ändern</source>
        <translation type="vanished">[Left click]: Choose the foreground colour [Right click]: Choose the background colour [Double click]: Change the colour</translation>
    </message>
    <message>
        <source>Ursprüngliche Palette laden</source>
        <translation type="vanished">Load the original palette</translation>
    </message>
    <message>
        <source>Palette laden</source>
        <translation type="vanished">Load palette</translation>
    </message>
    <message>
        <source>Palette Speichern</source>
        <translation type="vanished">Save palette</translation>
    </message>
    <message>
        <source>Position von Vorder- und Hintergrundfrabe austauschen</source>
        <translation type="vanished">Swap the palette positions of the foreground and background colours</translation>
    </message>
    <message>
        <source>Anzeige vergrößern</source>
        <translation type="vanished">Enlarge the view</translation>
    </message>
    <message>
        <source>Radiergummi</source>
        <translation type="vanished">Eraser</translation>
    </message>
    <message>
        <source>füllen</source>
        <translation type="vanished">Fill</translation>
    </message>
    <message>
        <source>Stift</source>
        <translation type="vanished">Pencil</translation>
    </message>
    <message>
        <source>Textwerkzeug ([Rechtsklick] für Textoptionen)</source>
        <translation type="vanished">Text tool ([Right click] for text options)</translation>
    </message>
    <message>
        <source>Airbrush</source>
        <translation type="vanished">Airbrush</translation>
    </message>
    <message>
        <source>Linien zeichnen</source>
        <translation type="vanished">Draw lines</translation>
    </message>
    <message>
        <source>Boxen zeichnen</source>
        <translation type="vanished">Draw boxes</translation>
    </message>
    <message>
        <source>Elipsen und Kreise zeichnen</source>
        <translation type="vanished">Draw ellipses and circles</translation>
    </message>
    <message>
        <source>Boxen, Elipsen und Polygone leer zeichnen</source>
        <translation type="vanished">Draw boxes, ellipses and polygons hollow</translation>
    </message>
    <message>
        <source>Boxen, Elipsen und Polygone ohne Begrenzung füllen</source>
        <translation type="vanished">Fill boxes, ellipses and polygons without a border</translation>
    </message>
    <message>
        <source>Boxen, Elipsen und Polygone mit Rand füllen</source>
        <translation type="vanished">Fill boxes, ellipses and polygons with a border</translation>
    </message>
    <message>
        <source>Größe der Werkzeugspitze festlegen</source>
        <translation type="vanished">Set the size of the tool tip</translation>
    </message>
    <message>
        <source>Datei Laden</source>
        <translation type="vanished">Load file</translation>
    </message>
    <message>
        <source>Datei Speichern</source>
        <translation type="vanished">Save file</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)|*.bmp</source>
        <translation type="vanished">Bitmaps (*.bmp)|*.bmp</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Unbekannter Fehler.</source>
        <translation type="vanished">Unknown error.</translation>
    </message>
</context>
</TS>
