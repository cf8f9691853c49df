<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CLoginDialog</name>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Log in to the action library</source>
        <translation>登录动作库</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Enter your user name and password.</source>
        <translation>请输入用户名和密码。</translation>
    </message>
    <message>
        <source>Logging in is not available.</source>
        <translation>暂时无法登录。</translation>
    </message>
    <message>
        <source>The user name or the password is not correct.</source>
        <translation>用户名或密码不正确。</translation>
    </message>
    <message>
        <source>The action library service cannot be reached. Check the network connection and try again.</source>
        <translation>无法连接动作库服务，请检查网络连接后重试。</translation>
    </message>
</context>
</TS>
