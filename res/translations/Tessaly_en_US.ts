<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>DateTime</name>
    <message>
        <source>%1小时%2分钟</source>
        <translation>%1Hour%2Minutes</translation>
    </message>
    <message>
        <source>%1小时</source>
        <translation>%1Hour</translation>
    </message>
    <message>
        <source>%1分钟</source>
        <translation>%1Minutes</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>星期一</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>星期二</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>星期三</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>星期四</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>星期五</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>星期六</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>星期日</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>请使用手机端「Tessaly」扫码入会</source>
        <translation>Scan with the Tessaly mobile app to join</translation>
    </message>
</context>
<context>
    <name>Downloader</name>
    <message>
        <source>保存文件</source>
        <translation>Save File</translation>
    </message>
    <message>
        <source>下载成功完成</source>
        <translation>Download completed</translation>
    </message>
    <message>
        <source>无法存储下载的文件</source>
        <translation>Unable to save the downloaded file</translation>
    </message>
</context>
<context>
    <name>MeetSdkWindow</name>
    <message>
        <source>会议</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>会议号：%1</source>
        <translation>Meeting ID: %1</translation>
    </message>
    <message>
        <source>邀请</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>共享</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>会议信息</source>
        <translation>Meeting info</translation>
    </message>
    <message>
        <source>离开会议</source>
        <translation>Leave meeting</translation>
    </message>
</context>
<context>
    <name>EngineInvoker</name>
    <message>
        <source>Tessaly</source>
        <translation>Tessaly</translation>
    </message>
    <message>
        <source>登录信息过期，请尝试重新登录（HY-10011）</source>
        <translation>Your login information has expired. Please log in again (HY-10011)</translation>
    </message>
    <message>
        <source>服务暂时开小差了，工程师正在全力修复！请联系客服（HY%1）</source>
        <translation>The service is temporarily unavailable and our engineers are fixing it. Please contact customer service (HY%1)</translation>
    </message>
</context>
</TS>
