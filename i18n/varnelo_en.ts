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
</TS>
