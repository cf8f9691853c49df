<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CFilesSaveAsUI</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save and upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to local</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading to server can synchronize to &lt;My creations&gt; of App</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File name is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File path is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the file failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action info is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File upload failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CMyNelvo</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total action count</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Nelvo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Operate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get robot action list failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total action count </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete action failed. Action not exist!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete action  failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete action failed. Action is playing!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete action timeout!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CRobotControlWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Robot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect Robot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect Robot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Power Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nelvo will loosen up after power off. Please hold it carefully!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>ABout Nelvotron</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>icon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LanguageSettingWidget</name>
    <message>
        <source>Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Englisn</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindowWidget</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Favorites</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>My Uploads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Project(&amp;N)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Project(&amp;O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Project(&amp;S)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Project SaveAs(&amp;A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export to Hts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File(&amp;F)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Document(&amp;D)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Tutorial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Robot Fireware Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>login or reg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>userinfo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>logout</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Music File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Music file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to detected the TF card of robot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert to new format or not?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open file failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can&apos;t open the high version of the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert format failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert format write file failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the file failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save New Format Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found music file exist, Open it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a music file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The project has been modified, would you like to save it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>untitled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Hts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>create hts file failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the music file failed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingDialog</name>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current preference settings will come into effect  in the next start-up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preference settings could not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Action Library</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login/Register</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dialogsetting</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conform</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>languagesettingwidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
