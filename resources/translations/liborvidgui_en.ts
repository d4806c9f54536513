<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name>Vostra::LibOrvidGui::LoginPopup</name>
    <message>
        <source>Login failed</source>
        <translation>Login failed: please try again or ask an administrator/manager</translation>
    </message>
</context>
</TS>
