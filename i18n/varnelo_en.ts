<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>ColourSwatches</name>
    <message>
        <location filename="../colour/colourswatches.cpp" line="+39"/>
        <source>Vordergrund- und Hintergrundfarbe ([Klick] oder X: austauschen)</source>
        <translation>Foreground and background colour ([click] or X: swap)</translation>
    </message>
</context>
<context>
    <name>FileAssociation</name>
    <message>
        <location filename="../desktop/association.cpp" line="+44"/>
        <source>Die Registrierung konnte nicht geändert werden.</source>
        <translation>The registry could not be changed.</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>Die Datei „%1“ konnte nicht geschrieben werden.</source>
        <translation>The file &quot;%1&quot; could not be written.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Die Datei „%1“ konnte nicht gelöscht werden.</source>
        <translation>The file &quot;%1&quot; could not be deleted.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Der Ordner „%1“ kann nicht angelegt werden.</source>
        <translation>The folder &quot;%1&quot; cannot be created.</translation>
    </message>
</context>
<context>
    <name>GameLibrary</name>
    <message>
        <location filename="../app/documentsource.cpp" line="+62"/>
        <source>%1 enthält keinen Eintrag %2</source>
        <translation>%1 holds no entry %2</translation>
    </message>
    <message>
        <location filename="../app/librarycommands.cpp" line="+64"/>
        <source>STI-Datei oder Spielbibliothek|*.sti;*.slf</source>
        <translation>STI file or game library|*.sti;*.slf</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Spielbibliothek|*.slf</source>
        <translation>Game library|*.slf</translation>
    </message>
    <message>
        <location line="+99"/>
        <source>Eintrag aus Datei</source>
        <translation>Entry from a file</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Soll der Eintrag „%1“ durch die Datei „%2“ ersetzt werden?
Nein: die Datei als „%3“ hinzufügen.</source>
        <translation>Replace the entry &quot;%1&quot; by the file &quot;%2&quot;?
No: add the file as &quot;%3&quot;.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Der Eintrag „%1“ konnte nicht geschrieben werden.</source>
        <translation>The entry &quot;%1&quot; could not be written.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>„%1“ steht jetzt in der Bibliothek.</source>
        <translation>&quot;%1&quot; is now in the library.</translation>
    </message>
</context>
<context>
    <name>LibraryBrowser</name>
    <message>
        <location filename="../app/librarybrowser.cpp" line="+19"/>
        <location line="+87"/>
        <source>Bibliothek</source>
        <translation>Library</translation>
    </message>
    <message>
        <location line="-80"/>
        <source>Suchen</source>
        <translation>Search</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Eintrag aus Datei ersetzen/hinzufügen…</source>
        <translation>Replace or add an entry from a file…</translation>
    </message>
</context>
<context>
    <name>LibraryEntriesModel</name>
    <message>
        <location filename="../app/libraryentriesmodel.cpp" line="+61"/>
        <source>kein STI</source>
        <translation>no STI</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Pfad</source>
        <translation>Path</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Größe</source>
        <translation>Size</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Art</source>
        <translation>Kind</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Bilder</source>
        <translation>Pictures</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <location filename="../app/messages.cpp" line="+14"/>
        <source>Fehler!</source>
        <translation>Error!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fehler beim Laden der STI-Datei.</source>
        <translation>Error loading the STI file.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Datei konnte nicht geöffnet werden.</source>
        <translation>The file could not be opened.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Achtung!</source>
        <translation>Attention!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Die Änderungen an der aktuellen Datei wurden noch nicht gespeichert. Soll dies jetzt geschehen?</source>
        <translation>The changes to the current file have not been saved yet. Do you want to save them now?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Fehler beim Speichern der STI-Datei.</source>
        <translation>Error saving the STI file.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fehler beim Speichern der Palette.</source>
        <translation>Error saving the palette.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fehler beim Laden der Palette.</source>
        <translation>Error loading the palette.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>JA2 STI-Bilddatei</source>
        <translation>JA2 STI picture file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ö&amp;ffnen</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Alle Paletten|*.stp;*.col;*.act;*.bmp|STI Palette|*.stp|Sirtech Palette|*.col|Photoshop Palette|*.act|Bitmap|*.bmp</source>
        <translation>All palettes|*.stp;*.col;*.act;*.bmp|STI palette|*.stp|Sirtech palette|*.col|Photoshop palette|*.act|Bitmap|*.bmp</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Die angegebene Datei konnte nicht gefunden werden!</source>
        <translation>The given file could not be found!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>STI-Datei|*.sti</source>
        <translation>STI file|*.sti</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bitmap|*.bmp</source>
        <translation>Bitmap|*.bmp</translation>
    </message>
</context>
<context>
    <name>PaletteBar</name>
    <message>
        <location filename="../colour/palettebar.cpp" line="+28"/>
        <source>[Linksklick]: Vordergrundfarbe wählen [Rechtsklick]: Hintergrundfarbe wählen [Doppelklick]: Farbe ändern</source>
        <translation>[Left click]: Choose the foreground colour [Right click]: Choose the background colour [Double click]: Change the colour</translation>
    </message>
</context>
<context>
    <name>PictureStrip</name>
    <message>
        <location filename="../app/picturestrip.cpp" line="+179"/>
        <source>Bilder</source>
        <translation>Pictures</translation>
    </message>
</context>
<context>
    <name>PictureStripModel</name>
    <message>
        <location line="-75"/>
        <source>Richtung %1 beginnt hier</source>
        <translation>Direction %1 starts here</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <location filename="../app/filecommands.cpp" line="+80"/>
        <source>Die Datei enthält beschädigte Bilder; sie werden gezeigt, wie sie sich lesen lassen.</source>
        <translation>The file holds damaged pictures; they are shown as far as they can be read.</translation>
    </message>
    <message>
        <location filename="../app/statustexts.cpp" line="+24"/>
        <source>Index %1  %2</source>
        <translation>Index %1  %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Bild %1 / %2</source>
        <translation>Picture %1 / %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Zoom %1:1</source>
        <translation>Zoom %1:1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 Bilder gewählt</source>
        <translation>%1 pictures selected</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Auswahl %1, %2: %3 x %4</source>
        <translation>Selection %1, %2: %3 x %4</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>geändert</source>
        <translation>modified</translation>
    </message>
</context>
<context>
    <name>TFAbout</name>
    <message>
        <location filename="../desktop/tfabout.cpp" line="+51"/>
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
    <name>TFCanvasSize</name>
    <message>
        <location filename="../app/canvassize.cpp" line="+18"/>
        <source>Bildfläche ändern</source>
        <translation>Canvas size</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Bildpunkte am Rand hinzufügen (negativ: abschneiden). Das Bild bleibt dort, wo das Spiel es zeichnet.</source>
        <translation>Pixels to add at each edge (negative: to cut away). The picture stays where the game draws it.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Links:</source>
        <translation>Left:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Oben:</source>
        <translation>Top:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Rechts:</source>
        <translation>Right:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Unten:</source>
        <translation>Bottom:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Neue Größe:</source>
        <translation>New size:</translation>
    </message>
</context>
<context>
    <name>TFColSelect</name>
    <message>
        <location filename="../colour/tfcolselect.cpp" line="+80"/>
        <source>Farbwähler</source>
        <translation>Colour picker</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>&gt; &gt; &gt;   grün  &gt; &gt; &gt;</source>
        <translation>&gt; &gt; &gt;   green  &gt; &gt; &gt;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>/\ /\ /\    r o t    /\ /\ /\</source>
        <translation>/\ /\ /\    r e d    /\ /\ /\</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>/\ /\ /\    b l a u   /\ /\ /\</source>
        <translation>/\ /\ /\    b l u e   /\ /\ /\</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>R:</source>
        <translation>R:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>G:</source>
        <translation>G:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>B:</source>
        <translation>B:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TFNew</name>
    <message>
        <location filename="../app/tfnew.cpp" line="+93"/>
        <source>Neue STI-Datei erstellen</source>
        <translation>Create a new STI file</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Welcher Typ von STI-Datei soll erstellt werden?</source>
        <translation>Which type of STI file should be created?</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Singlepage: Ein Bild mit hoher Farbzahl.</source>
        <translation>Single page: one picture with many colours.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Collection: Beliebig viele Bilder mit einer Palette mit 256 Farben.</source>
        <translation>Collection: any number of pictures sharing a palette of 256 colours.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Von wo soll die Palette bezogen werden?</source>
        <translation>Where should the palette come from?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Die Standartpalette verwenden.</source>
        <translation>Use the standard palette.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Diese Palette laden:</source>
        <translation>Load this palette:</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Größe des ersten Bildes:</source>
        <translation>Size of the first picture:</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Neue Datei erstellen</source>
        <translation>Create new file</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TSTIMain</name>
    <message>
        <location filename="../app/tstimain.cpp" line="+225"/>
        <source>Eine neue STI-Datei erstellen</source>
        <translation>Create a new STI file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>STI-Datei öffnen</source>
        <translation>Open STI file</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>STI-Speichern</source>
        <translation>Save STI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>STI-Speichern unter...</source>
        <translation>Save STI as...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>.STI-Dateien mit diesem Programm verknüpfen</source>
        <translation>Associate .STI files with this program</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Infos über das Programm</source>
        <translation>About this program</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Transparenz zeigen</source>
        <translation>Show transparency</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Letzte Bildänderung rückgängig machen</source>
        <translation>Undo the last picture change</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Wiederholen</source>
        <translation>Redo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Aktuelles Bild in die Zwischenablage kopieren</source>
        <translation>Copy the current picture to the clipboard</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Aktuelles Bild als Bitmap speichern</source>
        <translation>Save the current picture as a bitmap</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Aktuelles Bild durch die Zwischenablage ersetzen</source>
        <translation>Replace the current picture with the clipboard</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Aktuelles Bild durch eine Bitmapdatei ersetzen</source>
        <translation>Replace the current picture with a bitmap file</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Größe: </source>
        <translation>Size: </translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Richtung abspielen</source>
        <translation>Play this direction</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Die Wiedergabe wiederholt nur die Bilder vom Key Frame des aktuellen Bildes bis zum nächsten</source>
        <translation>Playback repeats only the pictures from the current picture&apos;s key frame up to the next</translation>
    </message>
    <message>
        <location line="-60"/>
        <source>Größe des aktuellen Bildes in Pixeln</source>
        <translation>Size of the current picture in pixels</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Position: x=</source>
        <translation>Position: x=</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Anzeigeposition des aktuellen Bildes</source>
        <translation>Display position of the current picture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Anzeigeposition des aktuellen Bildes in x-Richtung</source>
        <translation>Display position of the current picture in x direction</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Anzeigeposition des aktuellen Bildes in y-Richtung</source>
        <translation>Display position of the current picture in y direction</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>zeigen</source>
        <translation>show</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Das Bild entsprechend der Werte verschoben anzeigen</source>
        <translation>Show the picture shifted by these values</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Key Frame</source>
        <translation>Key frame</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Wenn makiert beginnt bei diesem Bild ein neuer Abschnitt in der Animation</source>
        <translation>When checked, a new section of the animation starts at this picture</translation>
    </message>
    <message>
        <location filename="../app/framecommands.cpp" line="+59"/>
        <location filename="../app/tstimain.cpp" line="+11"/>
        <source>Vor diesem Bild ein neues einfügen</source>
        <translation>Insert a new picture before this one</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Bild verdoppeln</source>
        <translation>Duplicate the picture</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Die gewählten Bilder löschen</source>
        <translation>Delete the selected pictures</translation>
    </message>
    <message>
        <location filename="../app/tstimain.cpp" line="+3"/>
        <source>[Linksklick]:Ein Bild zurrück [Rechtsklick]:Animation rückwärtz starten</source>
        <translation>[Left click]: One picture back [Right click]: Play the animation backwards</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Aktuelle Bildposition in der Datei</source>
        <translation>Position of the current picture in the file</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>[Linksklick]:Ein Bild nach vorne [Rechtsklick]:Animation starten</source>
        <translation>[Left click]: One picture forward [Right click]: Play the animation</translation>
    </message>
    <message>
        <location filename="../app/framecommands.cpp" line="-5"/>
        <location filename="../app/tstimain.cpp" line="+1"/>
        <source>Nach diesem Bild ein neues einfügen</source>
        <translation>Insert a new picture after this one</translation>
    </message>
    <message>
        <location filename="../app/tstimain.cpp" line="+1"/>
        <source>BildNr.:</source>
        <translation>Picture no.:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Nummer des aktuellen Bildes</source>
        <translation>Number of the current picture</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Das aktuelle Bild löschen</source>
        <translation>Delete the current picture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Pause:</source>
        <translation>Delay:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Zeit zwischen den einzelnen Animationsschritten</source>
        <translation>Time between the steps of the animation</translation>
    </message>
    <message>
        <source>[Linksklick]: Vordergrundfarbe wählen [Rechtsklick]: Hintergrundfarbe wählen [Doppelklick]: Farbe ändern</source>
        <translation type="vanished">[Left click]: Choose the foreground colour [Right click]: Choose the background colour [Double click]: Change the colour</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Ursprüngliche Palette laden</source>
        <translation>Load the original palette</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Palette laden</source>
        <translation>Load palette</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Palette Speichern</source>
        <translation>Save palette</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Position von Vorder- und Hintergrundfrabe austauschen</source>
        <translation>Swap the palette positions of the foreground and background colours</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Anzeige vergrößern</source>
        <translation>Enlarge the view</translation>
    </message>
    <message>
        <location filename="../canvas/tooltable.cpp" line="+11"/>
        <source>Radiergummi</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>füllen</source>
        <translation type="vanished">Fill</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>füllen ([Umschalt+Klick]: die Farbe im ganzen Bild ersetzen)</source>
        <translation>Fill ([Shift+click]: replace the colour in the whole picture)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stift</source>
        <translation>Pencil</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Textwerkzeug ([Rechtsklick] für Textoptionen)</source>
        <translation>Text tool ([Right click] for text options)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Airbrush</source>
        <translation>Airbrush</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Linien zeichnen</source>
        <translation>Draw lines</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Boxen zeichnen</source>
        <translation>Draw boxes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Elipsen und Kreise zeichnen</source>
        <translation>Draw ellipses and circles</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Farbe aus dem Bild aufnehmen</source>
        <translation>Pick a colour from the picture</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Auswahl</source>
        <translation>Select</translation>
    </message>
    <message>
        <location filename="../app/tstimain.cpp" line="+32"/>
        <source>Boxen, Elipsen und Polygone leer zeichnen</source>
        <translation>Draw boxes, ellipses and polygons hollow</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Boxen, Elipsen und Polygone ohne Begrenzung füllen</source>
        <translation>Fill boxes, ellipses and polygons without a border</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Boxen, Elipsen und Polygone mit Rand füllen</source>
        <translation>Fill boxes, ellipses and polygons with a border</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Größe der Werkzeugspitze festlegen</source>
        <translation>Set the size of the tool tip</translation>
    </message>
    <message>
        <location filename="../app/filecommands.cpp" line="+32"/>
        <location filename="../app/palettecommands.cpp" line="+37"/>
        <source>Datei Laden</source>
        <translation>Load file</translation>
    </message>
    <message>
        <location line="+32"/>
        <location filename="../app/palettecommands.cpp" line="-16"/>
        <source>Datei Speichern</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)|*.bmp</source>
        <translation type="vanished">Bitmaps (*.bmp)|*.bmp</translation>
    </message>
    <message>
        <location filename="../app/bitmapexchange.cpp" line="+60"/>
        <source>PNG mit Palette|*.png</source>
        <translation>PNG with palette|*.png</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Bild speichern</source>
        <translation>Save picture</translation>
    </message>
    <message>
        <location line="+14"/>
        <location filename="../app/previewcommands.cpp" line="+79"/>
        <location line="+34"/>
        <source>Das Bild konnte nicht in die Datei „%1“ geschrieben werden.</source>
        <translation>The picture could not be written to the file &quot;%1&quot;.</translation>
    </message>
    <message>
        <location line="+20"/>
        <location filename="../app/selectioncommands.cpp" line="+248"/>
        <source>Die Zwischenablage enthält kein Bild.</source>
        <translation>The clipboard does not contain a picture.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Bild laden</source>
        <translation>Load picture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bilder|*.bmp;*.png|Bitmaps|*.bmp|PNG|*.png</source>
        <translation>Pictures|*.bmp;*.png|Bitmaps|*.bmp|PNG|*.png</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Die Datei „%1“ enthält kein lesbares Bild.</source>
        <translation>The file &quot;%1&quot; does not contain a readable picture.</translation>
    </message>
    <message>
        <location filename="../app/palettecommands.cpp" line="+1"/>
        <source>STI-Palette|*.stp|Sirtech Palette|*.col|Photoshop Palette|*.act</source>
        <translation>STI palette|*.stp|Sirtech palette|*.col|Photoshop palette|*.act</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Die Datei ist keine lesbare Bitmap-Datei.</source>
        <translation>The file is not a readable bitmap file.</translation>
    </message>
    <message>
        <location filename="../app/viewbar.cpp" line="+69"/>
        <source>Raster zwischen den Bildpunkten zeigen (ab 4-facher Vergrößerung)</source>
        <translation>Show a grid between the pixels (from 4x magnification)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Schachbrett hinter durchsichtigen Bildpunkten zeigen</source>
        <translation>Show a checkerboard behind transparent pixels</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Zwiebelschale: das vorige Bild blass darunter zeigen ([2. Klick]: auch das nächste)</source>
        <translation>Onion skin: show the previous picture faintly underneath ([2nd click]: also the next one)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Bildleiste zeigen oder verbergen</source>
        <translation>Show or hide the picture strip</translation>
    </message>
    <message>
        <location filename="../app/palettebarcommands.cpp" line="+35"/>
        <source>Eintrag %1 ist die Hintergrundfarbe; X tauscht Vorder- und Hintergrundfarbe.</source>
        <translation>Entry %1 is the background colour; X swaps foreground and background.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Eintrag %1 ist die Vordergrundfarbe; X tauscht Vorder- und Hintergrundfarbe.</source>
        <translation>Entry %1 is the foreground colour; X swaps foreground and background.</translation>
    </message>
    <message>
        <location filename="../app/desktopcommands.cpp" line="+82"/>
        <source>Sprache</source>
        <translation>Language</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Wie das System</source>
        <translation>As the system</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Die gewählte Sprache gilt ab dem nächsten Start.</source>
        <translation>The chosen language applies from the next start.</translation>
    </message>
    <message>
        <location filename="../app/selectioncommands.cpp" line="-182"/>
        <source>Auswahl und Bild spiegeln, drehen, zuschneiden</source>
        <translation>Flip, rotate and crop the selection or the picture</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Kein Bild geöffnet.</source>
        <translation>No picture open.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Alles auswählen</source>
        <translation>Select all</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Auswahl aufheben</source>
        <translation>Deselect</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ausschneiden</source>
        <translation>Cut</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../app/stripcommands.cpp" line="+56"/>
        <source>Horizontal spiegeln</source>
        <translation>Flip horizontally</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Vertikal spiegeln</source>
        <translation>Flip vertically</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Eine Einzelseite behält ihre Größe: ohne Auswahl dreht sie sich nur um 180°.</source>
        <translation>A single page keeps its size: without a selection it only rotates by 180°.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Um 90° im Uhrzeigersinn drehen</source>
        <translation>Rotate 90° clockwise</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Um 180° drehen</source>
        <translation>Rotate 180°</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Um 90° gegen den Uhrzeigersinn drehen</source>
        <translation>Rotate 90° counter-clockwise</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Auf die Auswahl zuschneiden</source>
        <translation>Crop to selection</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nichts ausgewählt.</source>
        <translation>Nothing selected.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../app/stripcommands.cpp" line="+3"/>
        <source>Durchsichtige Ränder abschneiden</source>
        <translation>Trim transparent borders</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Das Bild hat keine durchsichtigen Ränder.</source>
        <translation>The picture has no transparent borders.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Bildfläche ändern...</source>
        <translation>Canvas size...</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>Eine Einzelseite behält ihre Größe.</source>
        <translation>A single page keeps its size.</translation>
    </message>
    <message>
        <location line="+84"/>
        <source>Die Bildfläche muss zwischen 1 und 4096 Bildpunkte breit und hoch sein.</source>
        <translation>The canvas must be between 1 and 4096 pixels wide and high.</translation>
    </message>
    <message>
        <location filename="../app/pictureclipboard.cpp" line="+23"/>
        <source>Bilder kopieren</source>
        <translation>Copy pictures</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Bilder einfügen</source>
        <translation>Paste pictures</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>1 Bild kopiert.</source>
        <translation>1 picture copied.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 Bilder kopiert.</source>
        <translation>%1 pictures copied.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Die Zwischenablage enthält keine Bilder von Varnelo.</source>
        <translation>The clipboard holds no pictures of Varnelo.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Die Bilder in der Zwischenablage sind beschädigt und werden nicht eingefügt.</source>
        <translation>The pictures on the clipboard are damaged and are not pasted.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Die Datei kann nicht mehr als %1 Bilder aufnehmen.</source>
        <translation>The file cannot hold more than %1 pictures.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Die eingefügten Bilder wurden an die Palette dieser Datei angepasst.</source>
        <translation>The pasted pictures were matched to this file&apos;s palette.</translation>
    </message>
    <message>
        <location filename="../app/previewcommands.cpp" line="-80"/>
        <source>Als Bitmap speichern…</source>
        <translation>Save as bitmap…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Als Bogen speichern…</source>
        <translation>Save as sprite sheet…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Als GIF speichern…</source>
        <translation>Save as GIF…</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Als Bogen speichern</source>
        <translation>Save as sprite sheet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bogen (PNG und JSON)|*.png</source>
        <translation>Sprite sheet (PNG and JSON)|*.png</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Der Bogen kann nicht erstellt werden.</source>
        <translation>The sprite sheet cannot be made.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Als GIF speichern</source>
        <translation>Save as GIF</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Das GIF kann nicht erstellt werden.</source>
        <translation>The GIF cannot be made.</translation>
    </message>
    <message>
        <location filename="../app/stripcommands.cpp" line="-8"/>
        <source>Nach vorn verschieben</source>
        <translation>Move earlier</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Nach hinten verschieben</source>
        <translation>Move later</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Anzeigeposition verschieben...</source>
        <translation>Shift display position...</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Farbe ersetzen...</source>
        <translation>Replace colour...</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Anzeigeposition verschieben</source>
        <translation>Shift display position</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Die Anzeigeposition der gewählten Bilder um so viele Bildpunkte verschieben.</source>
        <translation>Shift the display position of the selected pictures by this many pixels.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Waagerecht (x):</source>
        <translation>Horizontal (x):</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Senkrecht (y):</source>
        <translation>Vertical (y):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Farbe ersetzen</source>
        <translation>Replace colour</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Jeder Bildpunkt der ersten Palettenfarbe bekommt in den gewählten Bildern die zweite.</source>
        <translation>Every pixel of the first palette colour gets the second in the selected pictures.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Farbe (Index):</source>
        <translation>Colour (index):</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>ersetzen durch:</source>
        <translation>replace by:</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <location filename="../app/main.cpp" line="+31"/>
        <source>Unbekannter Fehler.</source>
        <translation>Unknown error.</translation>
    </message>
</context>
</TS>
