<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The few labels of Qt Quick's own file and message dialogs that Qt's
     Bulgarian catalogues (qtbase_bg, qtdeclarative_bg) do not carry yet. -->
<TS version="2.1" language="bg_BG">
<context>
    <name>FileDialog</name>
    <message>
        <source>File name</source>
        <translation>Име на файла</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Филтър</translation>
    </message>
</context>
<context>
    <name>MessageDialog</name>
    <message>
        <source>Show Details...</source>
        <translation>Подробности...</translation>
    </message>
    <message>
        <source>Hide Details...</source>
        <translation>Скриване на подробностите...</translation>
    </message>
</context>
</TS>
