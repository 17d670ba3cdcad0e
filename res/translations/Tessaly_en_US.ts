<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>AboutUsClass</name>
    <message>
        <source>服务协议</source>
        <translation>Service Terms</translation>
    </message>
    <message>
        <source>  未成年人隐私  </source>
        <translation>  Minor Privacy  </translation>
    </message>
    <message>
        <source>   隐私政策  </source>
        <translation>   Privacy Policy  </translation>
    </message>
    <message>
        <source>  版权信息</source>
        <translation>  Copyright</translation>
    </message>
    <message>
        <source>与第三方共享信息</source>
        <translation>Share with third parties</translation>
    </message>
    <message>
        <source>个人信息收集清单</source>
        <translation>Personal Info Collected</translation>
    </message>
    <message>
        <source>Service Terms</source>
        <translation>Service Terms</translation>
    </message>
    <message>
        <source>    Minor Privacy   </source>
        <translation>    Minor Privacy   </translation>
    </message>
    <message>
        <source>   Privacy Policy</source>
        <translation>   Privacy Policy</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source> Share with third  </source>
        <translation> Share with third  </translation>
    </message>
    <message>
        <source>  Personal Info Collect</source>
        <translation>  Personal Info Collect</translation>
    </message>
</context>
<context>
    <name>AddrBookGroupContactList</name>
    <message>
        <source>用户名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>用户号码</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>暂无联系人</source>
        <translation>No contacts</translation>
    </message>
    <message>
        <source>已选择：0/300</source>
        <translation>Selected: 0/300</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>已选择：%1</source>
        <translation>Selected: %1</translation>
    </message>
    <message>
        <source>已选择：0</source>
        <translation>Selected: 0</translation>
    </message>
    <message>
        <source>操作成功</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>您确认将选中的成员移出&quot;%1&quot;群组吗？</source>
        <translation>Remove the selected members from &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>您添加的成员已达上限</source>
        <translation>The group is full</translation>
    </message>
    <message>
        <source>您的权限不足</source>
        <translation>No permission</translation>
    </message>
</context>
<context>
    <name>AddrBookGroupItem</name>
    <message>
        <source>一键邀请</source>
        <translation>Invite all</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>删除群组后群成员自动退出群组，您确定要删除吗?</source>
        <translation>Members leave the group when it is deleted. Delete it?</translation>
    </message>
    <message>
        <source>是否确认删除</source>
        <translation>Delete?</translation>
    </message>
    <message>
        <source>您确定退出&quot;%1&quot;群组吗？</source>
        <translation>Leave the group &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>您已经在会议中</source>
        <translation>You are already in a meeting</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>是否邀请“%1”中的成员加入会议？
可直接邀请群内前200位成员快速会议，会议开始后仍能继续添加其他与会人</source>
        <translation>Invite the members of “%1” to a meeting?
The first 200 members are invited; more can be added once the meeting runs</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>修改名称</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>该项不能为空</source>
        <translation>This cannot be empty</translation>
    </message>
    <message>
        <source>您确定将群名更新为&quot;%1&quot;吗？</source>
        <translation>Rename the group to &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>删除成功</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>修改成功</source>
        <translation>Changed</translation>
    </message>
    <message>
        <source>退出成功</source>
        <translation>Left the group</translation>
    </message>
</context>
<context>
    <name>AddrBookGroupList</name>
    <message>
        <source>我创建的群组</source>
        <translation>Groups I created</translation>
    </message>
    <message>
        <source>我加入的群组</source>
        <translation>Groups I joined</translation>
    </message>
</context>
<context>
    <name>AddrBookMultiSelectClass</name>
    <message>
        <source>已选择：0/500</source>
        <translation>Selected: 0/500</translation>
    </message>
</context>
<context>
    <name>AddrBookMyCompanyClass</name>
    <message>
        <source>AddrBookMyCompany</source>
        <translation>AddrBookMyCompany</translation>
    </message>
    <message>
        <source>我的公司</source>
        <translation>My company</translation>
    </message>
    <message>
        <source>一键发会</source>
        <translation>Quick meeting</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>用户名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>用户号码</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>暂无人员信息</source>
        <translation>No members</translation>
    </message>
    <message>
        <source>已选择：0</source>
        <translation>Selected: 0</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AddrBookSelectItemContact</name>
    <message>
        <source>张三</source>
        <translation>Zhang San</translation>
    </message>
</context>
<context>
    <name>AiToolTip</name>
    <message>
        <source>试试提问：上周的会议纪要是什么</source>
        <translation>Try asking: what were last week&apos;s meeting minutes?</translation>
    </message>
</context>
<context>
    <name>AttrndeListWidget</name>
    <message>
        <source>与会者</source>
        <translation>Participants</translation>
    </message>
</context>
<context>
    <name>BindMailbox</name>
    <message>
        <source>绑定邮箱</source>
        <translation>Bind email</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>请输入邮箱账号</source>
        <translation>Enter email address</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Enter verification code</translation>
    </message>
    <message>
        <source>重新发送(59s)</source>
        <translation>Resend(59s)</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>提交绑定</source>
        <translation>Submit</translation>
    </message>
</context>
<context>
    <name>BindMailboxChange</name>
    <message>
        <source>更换绑定邮箱</source>
        <translation>Change bound email</translation>
    </message>
    <message>
        <source>验证</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>绑定</source>
        <translation>Bind</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>请输入新的邮箱账号</source>
        <translation>Enter the new email address</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Enter verification code</translation>
    </message>
    <message>
        <source>重新发送(59s)</source>
        <translation>Resend(59s)</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
</context>
<context>
    <name>BookCompanyGroupClass</name>
    <message>
        <source>AddrBookMyCompany</source>
        <translation>AddrBookMyCompany</translation>
    </message>
    <message>
        <source>企业群组</source>
        <translation>Enterprise groups</translation>
    </message>
    <message>
        <source>用户名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>用户号码</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>暂无人员信息</source>
        <translation>No members</translation>
    </message>
</context>
<context>
    <name>BookMeetMenu</name>
    <message>
        <source>研讨会</source>
        <translation>Seminar</translation>
    </message>
</context>
<context>
    <name>ButtonInput</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请输入4-16位数字密码</source>
        <translation>Enter a 4-16 digit password</translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>日期</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>日期选择</source>
        <translation>Select date</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>预约会议开始时间不得早于当前时间</source>
        <translation>The start time cannot be earlier than the current time</translation>
    </message>
    <message>
        <source>预约会议开始时间需在一年内，请重新选择</source>
        <translation>The start time must be within one year, please select again</translation>
    </message>
    <message>
        <source>预约会议时差过小，请重新选择</source>
        <translation>The start time is too close to the current time, please select again</translation>
    </message>
</context>
<context>
    <name>Captcha</name>
    <message>
        <source>安全验证</source>
        <translation>Security check</translation>
    </message>
    <message>
        <source>拖动下方滑块完成拼图</source>
        <translation>Drag the slider below to complete the puzzle</translation>
    </message>
    <message>
        <source>验证成功</source>
        <translation>Verified</translation>
    </message>
    <message>
        <source>安全验证暂时无法显示，请稍后重试</source>
        <translation>The security check cannot be shown right now. Please try again later.</translation>
    </message>
</context>
<context>
    <name>CaptchaWebProcess</name>
    <message>
        <source>安全验证无法显示，请关闭此窗口后重试</source>
        <translation>The security check could not be shown. Close this window and try again.</translation>
    </message>
</context>
<context>
    <name>CheckBox</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>CheckListWidget</name>
    <message>
        <source>选择麦克风</source>
        <translation>Select microphone</translation>
    </message>
    <message>
        <source>系统默认</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>画廊模式</source>
        <translation>Gallery view</translation>
    </message>
</context>
<context>
    <name>CheckNetwork</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>网络检测</source>
        <translation>Network check</translation>
    </message>
    <message>
        <source>请点击开始检测</source>
        <translation>Click &quot;Start check&quot; to begin</translation>
    </message>
    <message>
        <source>开始检测</source>
        <translation>Start check</translation>
    </message>
    <message>
        <source>正在检测（1/6）...</source>
        <translation>Checking (1/6)...</translation>
    </message>
    <message>
        <source>正在检测网络权限</source>
        <translation>Checking network permission</translation>
    </message>
    <message>
        <source>取消检测</source>
        <translation>Cancel check</translation>
    </message>
    <message>
        <source>网络权限</source>
        <translation>Network permission</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>网络连接情况</source>
        <translation>Network connection</translation>
    </message>
    <message>
        <source>服务器连接情况</source>
        <translation>Server connection</translation>
    </message>
    <message>
        <source>媒体服务器连接情况</source>
        <translation>Media server connection</translation>
    </message>
    <message>
        <source>正在检测</source>
        <translation>Checking</translation>
    </message>
    <message>
        <source>&lt;p style=&apos;line-height:22px;&apos;&gt;127.0.0.1:443 第 1 次连接 耗时7ms 结果：-153  &lt;br&gt;127.0.0.1:443 第 2 次连接 耗时7ms 结果：-153 &lt;br&gt;127.0.0.1:443 第 3 次连接 耗时7ms 结果：-153&lt;/p&gt;</source>
        <translation>&lt;p style=&apos;line-height:22px;&apos;&gt;127.0.0.1:443 connection 1 took 7ms, result: -153  &lt;br&gt;127.0.0.1:443 connection 2 took 7ms, result: -153 &lt;br&gt;127.0.0.1:443 connection 3 took 7ms, result: -153&lt;/p&gt;</translation>
    </message>
    <message>
        <source>域名解析耗时</source>
        <translation>DNS lookup time</translation>
    </message>
    <message>
        <source>待检测</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>连接耗时</source>
        <translation>Connection time</translation>
    </message>
    <message>
        <source>退出检测</source>
        <translation>Exit check</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>重新检测</source>
        <translation>Check again</translation>
    </message>
    <message>
        <source>正在检测网络连接情况</source>
        <translation>Checking network connection</translation>
    </message>
    <message>
        <source>正在检测服务器连接情况</source>
        <translation>Checking server connection</translation>
    </message>
    <message>
        <source>正在检测媒体服务器连接情况</source>
        <translation>Checking media server connection</translation>
    </message>
    <message>
        <source>正在检测域名解析耗时</source>
        <translation>Checking DNS lookup time</translation>
    </message>
    <message>
        <source>正在检测连接耗时</source>
        <translation>Checking connection time</translation>
    </message>
    <message>
        <source>网络状态正常</source>
        <translation>Network is normal</translation>
    </message>
    <message>
        <source>完成网络检测，当前网络状态良好</source>
        <translation>Network check completed, the network is in good condition</translation>
    </message>
    <message>
        <source>网络状态异常</source>
        <translation>Network is abnormal</translation>
    </message>
    <message>
        <source>完成网络检测，请切换其他良好网络</source>
        <translation>Network check completed, please switch to a better network</translation>
    </message>
    <message>
        <source>正在检测（%1/6）...</source>
        <translation>Checking (%1/6)...</translation>
    </message>
    <message>
        <source>异常</source>
        <translation>Abnormal</translation>
    </message>
    <message>
        <source>&lt;p style=&apos;line-height:22px;&apos;&gt;%1 第 1 次连接 耗时7ms 结果：-153  &lt;br&gt;%2 第 2 次连接 耗时7ms 结果：-153 &lt;br&gt;%3 第 3 次连接 耗时7ms 结果：-153&lt;/p&gt;</source>
        <translation>&lt;p style=&apos;line-height:22px;&apos;&gt;%1 connection 1 took 7ms, result: -153  &lt;br&gt;%2 connection 2 took 7ms, result: -153 &lt;br&gt;%3 connection 3 took 7ms, result: -153&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&lt;p style=&apos;line-height:22px;&apos;&gt;%1 第 1 次连接 耗时7ms 结果：0  &lt;br&gt;%2 第 2 次连接 耗时7ms 结果：0 &lt;br&gt;%3 第 3 次连接 耗时7ms 结果：0&lt;/p&gt;</source>
        <translation>&lt;p style=&apos;line-height:22px;&apos;&gt;%1 connection 1 took 7ms, result: 0  &lt;br&gt;%2 connection 2 took 7ms, result: 0 &lt;br&gt;%3 connection 3 took 7ms, result: 0&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>DataCenter</name>
    <message>
        <source>该会议无法发起共享，建议发起人升级为企业版即可解锁功能，让协作更高效</source>
        <translation>Sharing is not available in this meeting. The organizer can unlock it by upgrading to the Enterprise edition for more efficient collaboration</translation>
    </message>
    <message>
        <source>您的付费权益已到期，账号现已恢复为免费版。一键续费，即可继续享受超长会议时长与更多会议权益</source>
        <translation>Your paid benefits have expired and your account is now on the free edition. Renew with one click to keep extra-long meetings and more meeting benefits</translation>
    </message>
    <message>
        <source>权益到期提醒</source>
        <translation>Benefits expiry reminder</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>I see</translation>
    </message>
    <message>
        <source>立即续费</source>
        <translation>Renew now</translation>
    </message>
    <message>
        <source>您的付费权益在今日24点后失效，请及时处理</source>
        <translation>Your paid benefits expire at 24:00 today. Please take action in time</translation>
    </message>
    <message>
        <source>友好提醒</source>
        <translation>Friendly reminder</translation>
    </message>
</context>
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
    <name>DeleteBtn</name>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>DetailBegain</name>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>      进行中</source>
        <translation>      In progress</translation>
    </message>
    <message>
        <source>      待开始</source>
        <translation>      Upcoming</translation>
    </message>
    <message>
        <source>等%2人</source>
        <translation> etc. (%2)</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>会议号复制成功</source>
        <translation>Meeting ID copied</translation>
    </message>
    <message>
        <source>会议号已复制到剪切板</source>
        <translation>Meeting ID copied to clipboard</translation>
    </message>
</context>
<context>
    <name>DetailBegainClass</name>
    <message>
        <source>研讨</source>
        <translation>Seminar</translation>
    </message>
    <message>
        <source>创建人</source>
        <translation>Creator</translation>
    </message>
    <message>
        <source>会议号</source>
        <translation>Meeting ID</translation>
    </message>
    <message>
        <source>主持人密码</source>
        <translation>Host Password</translation>
    </message>
    <message>
        <source>来宾密码 </source>
        <translation>Password</translation>
    </message>
    <message>
        <source>会议议程 </source>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>与会人</source>
        <translation>Participants</translation>
    </message>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
    <message>
        <source>分享会议</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>加入会议</source>
        <translation>Join</translation>
    </message>
</context>
<context>
    <name>DetailEnd</name>
    <message>
        <source>等%2人</source>
        <translation> and %2 in total</translation>
    </message>
    <message>
        <source>文件丢失：</source>
        <translation>File missing: </translation>
    </message>
    <message>
        <source>会议号已复制到剪切板</source>
        <translation>Meeting ID copied to clipboard</translation>
    </message>
    <message>
        <source>无法打开文件夹</source>
        <translation>Unable to open the folder</translation>
    </message>
</context>
<context>
    <name>DetailEndClass</name>
    <message>
        <source>已结束</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>创建人</source>
        <translation>Creator</translation>
    </message>
    <message>
        <source>会议类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>线下会议</source>
        <translation>In-person meeting</translation>
    </message>
    <message>
        <source>会议号</source>
        <translation>Meeting ID</translation>
    </message>
    <message>
        <source>会议议程</source>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>与会人</source>
        <translation>Attendees</translation>
    </message>
    <message>
        <source>最近入会</source>
        <translation>Last joined</translation>
    </message>
    <message>
        <source>参会时长</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>录像</source>
        <translation>Recordings</translation>
    </message>
</context>
<context>
    <name>DetailShared</name>
    <message>
        <source>保存图片</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>会议邀请二维码</source>
        <translation>Meeting invitation QR code</translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>扫码入会</source>
        <translation>Scan to Join</translation>
    </message>
</context>
<context>
    <name>DetailSharedClass</name>
    <message>
        <source>请使用手机端「Tessaly」扫码入会</source>
        <translation>Scan QR code via &quot;Tessaly&quot; (APP) to join.</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Image</translation>
    </message>
</context>
<context>
    <name>DetailUrl</name>
    <message>
        <source>会议主题：</source>
        <translation>Subject: </translation>
    </message>
    <message>
        <source>会议邀请已复制到剪切板</source>
        <translation>Meeting invitation copied to the clipboard</translation>
    </message>
    <message>
        <source>分享会议</source>
        <translation>Share Meeting</translation>
    </message>
</context>
<context>
    <name>DetailUrlClass</name>
    <message>
        <source>扫码入会</source>
        <translation>Scan to Join</translation>
    </message>
    <message>
        <source>复制链接</source>
        <translation>Copy Link</translation>
    </message>
</context>
<context>
    <name>DialogPay</name>
    <message>
        <source>套餐选择</source>
        <translation>Plan selection</translation>
    </message>
</context>
<context>
    <name>DocumentClass</name>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
</context>
<context>
    <name>DownloadNewVersion</name>
    <message>
        <source>正在下载...</source>
        <translation>Downloading...</translation>
    </message>
    <message>
        <source>下载进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>下载完成</source>
        <translation>Download complete</translation>
    </message>
    <message>
        <source>开始安装</source>
        <translation>Install</translation>
    </message>
    <message>
        <source>点击下方按钮重新下载</source>
        <translation>Click the button below to download again</translation>
    </message>
    <message>
        <source>重新下载</source>
        <translation>Download again</translation>
    </message>
    <message>
        <source>Tessaly检查更新</source>
        <translation>Tessaly update</translation>
    </message>
    <message>
        <source>Tessaly新版本V%1</source>
        <translation>Tessaly V%1</translation>
    </message>
    <message>
        <source>下载失败！</source>
        <translation> download failed!</translation>
    </message>
    <message>
        <source>安装程序未能启动</source>
        <translation>The installer could not be started</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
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
        <translation>The download completed successfully</translation>
    </message>
    <message>
        <source>无法存储下载的文件</source>
        <translation>Downloaded files cannot be saved</translation>
    </message>
</context>
<context>
    <name>DropEditMenu</name>
    <message>
        <source>全部清除</source>
        <translation>Clear all</translation>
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
<context>
    <name>ExternalConfInfoWnd</name>
    <message>
        <source>及时会议</source>
        <translation>Instant Meeting</translation>
    </message>
    <message>
        <source>2024-05-08 星期三</source>
        <translation>2024-05-08 Wednesday</translation>
    </message>
    <message>
        <source>会议号</source>
        <translation>Meeting ID</translation>
    </message>
    <message>
        <source>主持人密码</source>
        <translation>Host Password</translation>
    </message>
    <message>
        <source>来宾密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>观众密码</source>
        <translation>Audience Password</translation>
    </message>
    <message>
        <source>扫一扫，加入会议</source>
        <translation>Scan to join the meeting</translation>
    </message>
    <message>
        <source>复制会议信息</source>
        <translation>Copy Meeting Info</translation>
    </message>
    <message>
        <source>观众入会信息</source>
        <translation>Audience Join Info</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>嘉宾密码</source>
        <translation>Panelist Password</translation>
    </message>
    <message>
        <source>%1-%2-%3 %4</source>
        <translation>%1-%2-%3 %4</translation>
    </message>
    <message>
        <source>无密码</source>
        <translation>No password</translation>
    </message>
    <message>
        <source>扫一扫，加入网络研讨会</source>
        <translation>Scan to join the webinar</translation>
    </message>
    <message>
        <source>复制网络研讨会信息</source>
        <translation>Copy Webinar Info</translation>
    </message>
    <message>
        <source>嘉宾入会信息</source>
        <translation>Panelist Join Info</translation>
    </message>
    <message>
        <source>会议邀请已复制到剪切板</source>
        <translation>Meeting invitation copied to the clipboard</translation>
    </message>
    <message>
        <source>会议信息</source>
        <translation>Meeting info</translation>
    </message>
</context>
<context>
    <name>HoleWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>HttpRequrest</name>
    <message>
        <source>确定</source>
        <translation>Sure</translation>
    </message>
</context>
<context>
    <name>IOTInfo</name>
    <message>
        <source>个人免费版</source>
        <translation>Personal free plan</translation>
    </message>
    <message>
        <source>个人付费版</source>
        <translation>Personal paid plan</translation>
    </message>
    <message>
        <source>省份付费版</source>
        <translation>Provincial paid plan</translation>
    </message>
    <message>
        <source>企业版</source>
        <translation>Enterprise plan</translation>
    </message>
    <message>
        <source>有效期至：</source>
        <translation>Expires: </translation>
    </message>
</context>
<context>
    <name>InvitaPerson</name>
    <message>
        <source>邀请成员</source>
        <translation>Invite Members</translation>
    </message>
    <message>
        <source>邀请与会人</source>
        <translation>Invite Participants</translation>
    </message>
    <message>
        <source>通讯录</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>参会链接</source>
        <translation>Meeting Link</translation>
    </message>
    <message>
        <source>嘉宾入会</source>
        <translation>Guests Join</translation>
    </message>
    <message>
        <source>下载二维码</source>
        <translation>Download QR Code</translation>
    </message>
    <message>
        <source>观众入会</source>
        <translation>Audience Join</translation>
    </message>
    <message>
        <source>嘉宾参会链接</source>
        <translation>Guest Link</translation>
    </message>
    <message>
        <source>观众参会链接</source>
        <translation>Audience Link</translation>
    </message>
    <message>
        <source>扫一扫,加入会议</source>
        <translation>Scan to join the meeting</translation>
    </message>
    <message>
        <source>会议邀请已复制到剪切板</source>
        <translation>Meeting invitation copied to the clipboard</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>会议邀请二维码</source>
        <translation>Meeting invitation QR code</translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>邀请成功，待对方接听入会</source>
        <translation>Invitation sent, waiting for the invitee to answer and join</translation>
    </message>
</context>
<context>
    <name>ItemBegain</name>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>取消会议</source>
        <translation>Cancel meeting</translation>
    </message>
    <message>
        <source>创建人：</source>
        <translation>Creator: </translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start: </translation>
    </message>
    <message>
        <source>是否取消该会议</source>
        <translation>Cancel this meeting?</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>会议邀请已复制到剪切板</source>
        <translation>Meeting invitation copied to the clipboard</translation>
    </message>
</context>
<context>
    <name>ItemBegainClass</name>
    <message>
        <source>待开始</source>
        <translation>Upcoming</translation>
    </message>
    <message>
        <source>研讨</source>
        <translation>Seminar</translation>
    </message>
    <message>
        <source>立即加入</source>
        <translation>Join now</translation>
    </message>
</context>
<context>
    <name>ItemDate</name>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>明天</source>
        <translation>Tomorrow</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>Yesterday</translation>
    </message>
</context>
<context>
    <name>ItemEnd</name>
    <message>
        <source>创建人：</source>
        <translation>Creator: </translation>
    </message>
    <message>
        <source>会议时间：</source>
        <translation>Time: </translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>收藏会议成功</source>
        <translation>Added to favorites</translation>
    </message>
    <message>
        <source>取消收藏会议成功</source>
        <translation>Removed from favorites</translation>
    </message>
    <message>
        <source>历史会议信息及相关录像、文件将会一并删除，确认要删除吗?</source>
        <translation>The meeting history and its recordings and files will be deleted. Delete?</translation>
    </message>
    <message>
        <source>删除历史会议</source>
        <translation>Delete meeting history</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ItemEndClass</name>
    <message>
        <source>已结束</source>
        <translation>Ended</translation>
    </message>
    <message>
        <source>研讨</source>
        <translation>Seminar</translation>
    </message>
</context>
<context>
    <name>ItemGroupClass</name>
    <message>
        <source>产品部门（10）</source>
        <translation>Product department (10)</translation>
    </message>
</context>
<context>
    <name>ItemHistoryNum</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>ItemProgress</name>
    <message>
        <source>结束会议</source>
        <translation>End meeting</translation>
    </message>
    <message>
        <source>创建人：</source>
        <translation>Creator: </translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start: </translation>
    </message>
    <message>
        <source>会议邀请已复制到剪切板</source>
        <translation>Meeting invitation copied to the clipboard</translation>
    </message>
    <message>
        <source>您是否确认结束本场会议？</source>
        <translation>End this meeting?</translation>
    </message>
    <message>
        <source>结束后，相关参会人员均无法入会</source>
        <translation>Once it ends, nobody can join it.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ItemProgressClass</name>
    <message>
        <source>进行中</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>研讨</source>
        <translation>Seminar</translation>
    </message>
    <message>
        <source>立即加入</source>
        <translation>Join now</translation>
    </message>
</context>
<context>
    <name>ItemWithBigIcon</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>字幕记录</source>
        <translation>Subtitle record</translation>
    </message>
    <message>
        <source>文件正在生成中…</source>
        <translation>File is being generated…</translation>
    </message>
    <message>
        <source>本地录制</source>
        <translation>Local recording</translation>
    </message>
    <message>
        <source>云录制正在生成中…</source>
        <translation>Cloud recording is being generated…</translation>
    </message>
</context>
<context>
    <name>JoinMeetingDlgHandler</name>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>网络有点不稳定，暂时没能进入会议，请稍后再试</source>
        <translation>The network is unstable and you could not join the meeting. Please try again later.</translation>
    </message>
    <message>
        <source>会议密码</source>
        <translation>Password</translation>
    </message>
</context>
<context>
    <name>LabelWithButton</name>
    <message>
        <source>所有人</source>
        <translation>Everyone</translation>
    </message>
</context>
<context>
    <name>LineEditClass</name>
    <message>
        <source>LineEdit</source>
        <translation>LineEdit</translation>
    </message>
</context>
<context>
    <name>LineEditWithIconClass</name>
    <message>
        <source>LineEditWithIcon</source>
        <translation>LineEditWithIcon</translation>
    </message>
</context>
<context>
    <name>LiveSetting</name>
    <message>
        <source>更多直播设置</source>
        <translation>More live settings</translation>
    </message>
    <message>
        <source>直播密码</source>
        <translation>Live password</translation>
    </message>
    <message>
        <source>直播清晰度</source>
        <translation>Live quality</translation>
    </message>
    <message>
        <source>标清</source>
        <translation>SD</translation>
    </message>
    <message>
        <source>高清</source>
        <translation>HD</translation>
    </message>
    <message>
        <source>发起直播，表示您已同意遵守Tessaly</source>
        <translation>Going live, you accept the</translation>
    </message>
    <message>
        <source>《直播服务协议》</source>
        <translation>Live Service Terms</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>4~6位，可输入数字，大写，小写字母</source>
        <translation>4-6 digits or letters</translation>
    </message>
    <message>
        <source>密码不符合规则，请重新输入</source>
        <translation>The password does not meet the rules. Please enter it again</translation>
    </message>
</context>
<context>
    <name>LoadingWidget</name>
    <message>
        <source>正在加载更多数据...</source>
        <translation>Loading more data...</translation>
    </message>
</context>
<context>
    <name>LogOnBaseWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>LogOnSIM</name>
    <message>
        <source>手机号SIM登录</source>
        <translation>SIM</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>+ 86 </source>
        <translation>+ 86 </translation>
    </message>
    <message>
        <source>请输入手机号码</source>
        <translation>Enter phone number</translation>
    </message>
    <message>
        <source>忘记SIM卡密码</source>
        <translation>Forgot SIM card password</translation>
    </message>
    <message>
        <source>登 录</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>更多登录方式</source>
        <translation>More login methods</translation>
    </message>
</context>
<context>
    <name>LoginMain</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>注册</source>
        <translation>Sign up</translation>
    </message>
</context>
<context>
    <name>LoginMethodMore</name>
    <message>
        <source>更多登录方式</source>
        <translation>More login methods</translation>
    </message>
    <message>
        <source>扫码登录</source>
        <translation>Scan the QR</translation>
    </message>
    <message>
        <source>SIM登录</source>
        <translation>SIM</translation>
    </message>
    <message>
        <source>验证码登录</source>
        <translation>Code login</translation>
    </message>
</context>
<context>
    <name>LoginPrivacy</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>LogonVerification</name>
    <message>
        <source>验证码登录</source>
        <translation>Code login</translation>
    </message>
    <message>
        <source>新用户首次验证通过即完成注册</source>
        <translation>New users are registered on their first verification</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>请输入手机号码</source>
        <translation>Enter phone number</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Enter verification code</translation>
    </message>
    <message>
        <source>重新发送(59s)</source>
        <translation>Resend(59s)</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>收不到验证码？</source>
        <translation>Didn&apos;t get a code?</translation>
    </message>
    <message>
        <source>登 录</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>更多登录方式</source>
        <translation>More login methods</translation>
    </message>
</context>
<context>
    <name>MainAiPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>MainRoomPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>历史会议</source>
        <translation>Meeting history</translation>
    </message>
    <message>
        <source>我的录像</source>
        <translation>My recordings</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>点击上方&lt;font color=&apos;#0894F7&apos;&gt;【快速发会】&lt;/font&gt;按键，可快速发起一场会议，快试试吧！</source>
        <translation>Click &lt;font color=&apos;#0894F7&apos;&gt;[Quick meeting]&lt;/font&gt; above to start a meeting right away. Give it a try!</translation>
    </message>
    <message>
        <source>为严格防范诈骗信息传播，会议主题须符合以下规范：</source>
        <translation>To prevent the spread of fraud, meeting subjects must follow these rules:</translation>
    </message>
    <message>
        <source>1. 禁止使用逗号、分号、顿号及冒号。</source>
        <translation>1. No commas, semicolons, enumeration commas or colons.</translation>
    </message>
    <message>
        <source>2. 禁止出现联系方式、社交账号、链接及金额。</source>
        <translation>2. No contact details, social media accounts, links or amounts of money.</translation>
    </message>
    <message>
        <source>3. 如含手机号，将自动屏蔽其中4位。</source>
        <translation>3. Four digits of any mobile number are masked automatically.</translation>
    </message>
    <message>
        <source>请确保主题内容具体明确。</source>
        <translation>Please keep the subject specific and clear.</translation>
    </message>
    <message>
        <source>主持人已结束会议</source>
        <translation>The host has ended the meeting</translation>
    </message>
    <message>
        <source>会议已结束</source>
        <translation>The meeting has ended</translation>
    </message>
    <message>
        <source>您已被主持人移出会议</source>
        <translation>You have been removed from the meeting by the host</translation>
    </message>
    <message>
        <source>网络中断，呼叫已断开</source>
        <translation>Network interrupted, the call was disconnected</translation>
    </message>
    <message>
        <source>网络异常，呼叫已断开</source>
        <translation>Network error, the call was disconnected</translation>
    </message>
    <message>
        <source>企业购买的会议资源（人数限制）已达上限，请联系管理员</source>
        <translation>Your organisation&apos;s meeting resources (participant limit) are used up. Please contact your administrator</translation>
    </message>
    <message>
        <source>会议已锁定</source>
        <translation>The meeting is locked</translation>
    </message>
    <message>
        <source>当前会议还未召开，请耐心等待</source>
        <translation>The meeting has not started yet, please wait</translation>
    </message>
    <message>
        <source>服务暂时开小差了，工程师正在全力修复！请联系客服</source>
        <translation>Service down. Fixing now! Contact support.</translation>
    </message>
    <message>
        <source>套餐选择</source>
        <translation>Plans</translation>
    </message>
    <message>
        <source>订单管理</source>
        <translation>Order management</translation>
    </message>
    <message>
        <source>正在退出…</source>
        <translation>Quitting…</translation>
    </message>
</context>
<context>
    <name>Meet</name>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MeetBook</name>
    <message>
        <source>预约会议</source>
        <translation>Schedule meeting</translation>
    </message>
    <message>
        <source>编辑预约会议</source>
        <translation>Edit scheduled meeting</translation>
    </message>
    <message>
        <source>确认编辑</source>
        <translation>Save changes</translation>
    </message>
    <message>
        <source>视频会议</source>
        <translation>Video meeting</translation>
    </message>
    <message>
        <source>研讨会</source>
        <translation>Seminar</translation>
    </message>
</context>
<context>
    <name>MeetClass</name>
    <message>
        <source>网络异常，请检查网络设置</source>
        <translation>Network error. Please check your network settings.</translation>
    </message>
    <message>
        <source>加入会议</source>
        <translation>Join</translation>
    </message>
    <message>
        <source>快速发会</source>
        <translation>Instant</translation>
    </message>
    <message>
        <source>预约会议</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>通讯录会议</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>您有进行中/待开始的会议，点击 </source>
        <translation>You have meetings in progress or about to start. Click </translation>
    </message>
    <message>
        <source>立即加入</source>
        <translation>Join now</translation>
    </message>
    <message>
        <source> 跳转到待办日程</source>
        <translation> to open your agenda.</translation>
    </message>
</context>
<context>
    <name>MeetCollect</name>
    <message>
        <source>会议名称、会议号、发起人</source>
        <translation>Subject, meeting ID, host</translation>
    </message>
    <message>
        <source>暂无会议</source>
        <translation>No meetings</translation>
    </message>
</context>
<context>
    <name>MeetCollectClass</name>
    <message>
        <source>MeetCollect</source>
        <translation>MeetCollect</translation>
    </message>
    <message>
        <source>全部会议</source>
        <translation>All meetings</translation>
    </message>
    <message>
        <source>暂无会议</source>
        <translation>No meetings</translation>
    </message>
</context>
<context>
    <name>MeetData</name>
    <message>
        <source>添加与会人</source>
        <translation>Add participants</translation>
    </message>
    <message>
        <source>请输入4-16位数字密码</source>
        <translation>Enter a 4-16 digit password</translation>
    </message>
    <message>
        <source>请输入会议主题</source>
        <translation>Enter a meeting subject</translation>
    </message>
    <message>
        <source>请输入会议议程</source>
        <translation>Enter the agenda</translation>
    </message>
    <message>
        <source>与会人(%1)</source>
        <translation>Participants(%1)</translation>
    </message>
    <message>
        <source>会议号已复制到剪切板</source>
        <translation>Meeting ID copied to clipboard</translation>
    </message>
    <message>
        <source>不重复</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>每天</source>
        <translation>Daily</translation>
    </message>
    <message>
        <source>每个工作日</source>
        <translation>Every weekday</translation>
    </message>
    <message>
        <source>每周</source>
        <translation>Weekly</translation>
    </message>
    <message>
        <source>每两周</source>
        <translation>Every two weeks</translation>
    </message>
    <message>
        <source>每月</source>
        <translation>Monthly</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>天</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>周</source>
        <translation>Week</translation>
    </message>
    <message>
        <source>月</source>
        <translation>Month</translation>
    </message>
    <message>
        <source>每%1</source>
        <translation>Every %1</translation>
    </message>
    <message>
        <source>与会者</source>
        <translation>Participants</translation>
    </message>
    <message>
        <source>会议主题不能为空</source>
        <translation>The meeting subject cannot be empty</translation>
    </message>
    <message>
        <source>时间设置无效，请重新选择</source>
        <translation>The time is not valid, please select again</translation>
    </message>
    <message>
        <source>预约会议开始时间不得早于当前时间</source>
        <translation>The start time cannot be earlier than the current time</translation>
    </message>
    <message>
        <source>预约会议时差过小，请重新选择</source>
        <translation>The start time is too close to the current time, please select again</translation>
    </message>
</context>
<context>
    <name>MeetDataClass</name>
    <message>
        <source>会议主题</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>周期性重复</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>重复频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>周期重复结束</source>
        <translation>Repeat ends</translation>
    </message>
    <message>
        <source>时区</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>会议议程</source>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>会议设置</source>
        <translation>Meeting Settings</translation>
    </message>
    <message>
        <source>使用个人会议号</source>
        <translation>Use personal meeting ID</translation>
    </message>
    <message>
        <source>开启等候室</source>
        <translation>Enable waiting room</translation>
    </message>
    <message>
        <source>来宾密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>允许来宾在主持人之前入会</source>
        <translation>Allow guests to join before the host</translation>
    </message>
    <message>
        <source>录制</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>自动开启智能录制</source>
        <translation>Start smart recording automatically</translation>
    </message>
    <message>
        <source>入会范围</source>
        <translation>Who can join</translation>
    </message>
    <message>
        <source>所有人</source>
        <translation>Everyone</translation>
    </message>
    <message>
        <source>企业内</source>
        <translation>Enterprise users</translation>
    </message>
    <message>
        <source>会议邀请人员</source>
        <translation>Invited people</translation>
    </message>
    <message>
        <source>与会人(1)</source>
        <translation>Participants(1)</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>显示更多</source>
        <translation>Show more</translation>
    </message>
</context>
<context>
    <name>MeetDate</name>
    <message>
        <source>年</source>
        <translation> </translation>
    </message>
    <message>
        <source>日</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>一</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>二</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>三</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>四</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>五</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>六</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>月</source>
        <translation> </translation>
    </message>
</context>
<context>
    <name>MeetDetailBean</name>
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
        <source>%1-%2-%3 %4</source>
        <translation>%1-%2-%3 %4</translation>
    </message>
</context>
<context>
    <name>MeetFast</name>
    <message>
        <source>快速发会</source>
        <translation>Quick meeting</translation>
    </message>
    <message>
        <source>请输入4-16位数字密码</source>
        <translation>Enter a 4-16 digit password</translation>
    </message>
    <message>
        <source>请输入会议主题</source>
        <translation>Enter a meeting subject</translation>
    </message>
    <message>
        <source>会议号已复制到剪切板</source>
        <translation>Meeting ID copied to clipboard</translation>
    </message>
    <message>
        <source>您已经在会议中</source>
        <translation>You are already in a meeting</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>会议主题不能为空</source>
        <translation>The meeting subject cannot be empty</translation>
    </message>
</context>
<context>
    <name>MeetFastClass</name>
    <message>
        <source>会议主题</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>会议设置</source>
        <translation>Meeting Settings</translation>
    </message>
    <message>
        <source>开启麦克风</source>
        <translation>Turn on microphone</translation>
    </message>
    <message>
        <source>开启摄像头</source>
        <translation>Turn on camera</translation>
    </message>
    <message>
        <source>使用个人会议号</source>
        <translation>Use personal meeting ID</translation>
    </message>
    <message>
        <source>来宾密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>入会范围</source>
        <translation>Who can join</translation>
    </message>
    <message>
        <source>所有人</source>
        <translation>Everyone</translation>
    </message>
    <message>
        <source>企业内</source>
        <translation>Enterprise users</translation>
    </message>
    <message>
        <source>会议邀请人员</source>
        <translation>Invited people</translation>
    </message>
    <message>
        <source>立即开会</source>
        <translation>Start Now</translation>
    </message>
</context>
<context>
    <name>MeetHistory</name>
    <message>
        <source>暂无会议</source>
        <translation>No meetings</translation>
    </message>
    <message>
        <source>按月查看</source>
        <translation>By month</translation>
    </message>
</context>
<context>
    <name>MeetHistoryClass</name>
    <message>
        <source>暂无数据</source>
        <translation>No data</translation>
    </message>
</context>
<context>
    <name>MeetInfoTips</name>
    <message>
        <source>识别到您已复制会议链接</source>
        <translation>You have copied the link.</translation>
    </message>
    <message>
        <source>是否加入此会议？</source>
        <translation>Are you joining this conference?</translation>
    </message>
    <message>
        <source>会议号</source>
        <translation>Meeting ID</translation>
    </message>
    <message>
        <source>会议时间</source>
        <translation>StartTime</translation>
    </message>
    <message>
        <source>会议主题</source>
        <translation>Topics</translation>
    </message>
    <message>
        <source>暂不加入</source>
        <translation>Not join</translation>
    </message>
    <message>
        <source>加入会议</source>
        <translation>Join</translation>
    </message>
    <message>
        <source>Tessaly</source>
        <translation>Tessaly</translation>
    </message>
    <message>
        <source>%1月%2日 %3</source>
        <translation>%1.%2 %3</translation>
    </message>
</context>
<context>
    <name>MeetJoin</name>
    <message>
        <source>加入会议</source>
        <translation>Join meeting</translation>
    </message>
    <message>
        <source>请输入会议号</source>
        <translation>Enter a meeting ID</translation>
    </message>
</context>
<context>
    <name>MeetJoinClass</name>
    <message>
        <source>会议号</source>
        <translation>Meeting ID</translation>
    </message>
    <message>
        <source>会议设置</source>
        <translation>Meeting Settings</translation>
    </message>
    <message>
        <source>入会开启麦克风</source>
        <translation>Microphone on when joining</translation>
    </message>
    <message>
        <source>入会开启摄像头</source>
        <translation>Camera on when joining</translation>
    </message>
    <message>
        <source>加入会议</source>
        <translation>Join Meeting</translation>
    </message>
</context>
<context>
    <name>MeetPlan</name>
    <message>
        <source>会议名称、会议号、发起人</source>
        <translation>Meeting name, ID, host</translation>
    </message>
    <message>
        <source>暂无会议</source>
        <translation>No meetings</translation>
    </message>
</context>
<context>
    <name>MeetPlanClass</name>
    <message>
        <source>暂无会议</source>
        <translation>No meetings</translation>
    </message>
</context>
<context>
    <name>MeetSchedule</name>
    <message>
        <source>待办日程</source>
        <translation>Agenda</translation>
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
    <message>
        <source>参会者</source>
        <translation>Participants</translation>
    </message>
</context>
<context>
    <name>MeetSeminar</name>
    <message>
        <source>会议主题</source>
        <translation>Subject</translation>
    </message>
    <message>
        <source>开始时间</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>时区</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>会议议程</source>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>会议设置</source>
        <translation>Meeting Settings</translation>
    </message>
    <message>
        <source>成员入会时静音</source>
        <translation>Mute participants on entry</translation>
    </message>
    <message>
        <source>会中水印</source>
        <translation>Watermark in meeting</translation>
    </message>
    <message>
        <source>开启会议密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>嘉宾(1)</source>
        <translation>Guests(1)</translation>
    </message>
    <message>
        <source>添加嘉宾</source>
        <translation>Add guests</translation>
    </message>
    <message>
        <source>显示更多</source>
        <translation>Show more</translation>
    </message>
    <message>
        <source>暂无业务权限</source>
        <translation>No permission for this service</translation>
    </message>
    <message>
        <source>如需开通请联系客户经理 </source>
        <translation>To activate it, contact your account manager </translation>
    </message>
    <message>
        <source>或拨打400-7300-512/40731-8</source>
        <translation>or call 400-7300-512/40731-8</translation>
    </message>
    <message>
        <source>请输入会议主题</source>
        <translation>Enter a meeting subject</translation>
    </message>
    <message>
        <source>请输入会议议程</source>
        <translation>Enter the agenda</translation>
    </message>
    <message>
        <source>请输入4-16位数字密码</source>
        <translation>Enter a 4-16 digit password</translation>
    </message>
    <message>
        <source>%1发起的研讨会</source>
        <translation>%1&apos;s seminar</translation>
    </message>
    <message>
        <source>嘉宾(%1)</source>
        <translation>Guests(%1)</translation>
    </message>
    <message>
        <source>嘉宾</source>
        <translation>Guests</translation>
    </message>
    <message>
        <source>会议主题不能为空</source>
        <translation>The meeting subject cannot be empty</translation>
    </message>
    <message>
        <source>时间设置无效，请重新选择</source>
        <translation>The time is not valid, please select again</translation>
    </message>
    <message>
        <source>预约会议开始时间距离当前时间过短</source>
        <translation>The start time is already past, please select again</translation>
    </message>
    <message>
        <source>预约会议时差过小，请重新选择</source>
        <translation>The start time is too close to the current time, please select again</translation>
    </message>
</context>
<context>
    <name>MeetSummary</name>
    <message>
        <source>会议记录</source>
        <translation>Meeting minutes</translation>
    </message>
    <message>
        <source>暂无数据</source>
        <translation>No data</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MeetSummaryItem</name>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>MeetingBean</name>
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
        <source>%1-%2-%3 %4</source>
        <translation>%1-%2-%3 %4</translation>
    </message>
</context>
<context>
    <name>MeettingController</name>
    <message>
        <source>恭喜您成功升级为付费用户！您的专属权益已经准备就绪。为了立即启用全部功能，请您点击下方按钮，重新登录账户</source>
        <translation>Congratulations, you are now a paid user! Your exclusive benefits are ready. To enable all features right away, click the button below and log in to your account again</translation>
    </message>
    <message>
        <source>升级成功</source>
        <translation>Upgrade successful</translation>
    </message>
    <message>
        <source>重新登录</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>您的付费权益在今日24点后失效，请及时处理</source>
        <translation>Your paid benefits expire at 24:00 today. Please take action in time</translation>
    </message>
    <message>
        <source>友好提醒</source>
        <translation>Friendly reminder</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>I see</translation>
    </message>
    <message>
        <source>立即续费</source>
        <translation>Renew now</translation>
    </message>
    <message>
        <source>您的付费权益已到期，即将恢复免费版，请重新登录</source>
        <translation>Your paid benefits have expired and your account returns to the free edition. Please log in again</translation>
    </message>
    <message>
        <source>套餐到期提醒</source>
        <translation>Plan expiry reminder</translation>
    </message>
</context>
<context>
    <name>ModifyPwd</name>
    <message>
        <source>修改密码</source>
        <translation>Change password</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>+ 86</source>
        <translation>+ 86</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Verification code</translation>
    </message>
    <message>
        <source>请输入验证码</source>
        <translation>Enter verification code</translation>
    </message>
    <message>
        <source>重新发送(59s)</source>
        <translation>Resend(59s)</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>Enter a new password</translation>
    </message>
</context>
<context>
    <name>ModifyUserName</name>
    <message>
        <source>修改姓名</source>
        <translation>Change name</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>请输入姓名</source>
        <translation>Enter your name</translation>
    </message>
    <message>
        <source>90天内仅限修改一次，请尽量使用真实姓名</source>
        <translation>You can only edit your name once within 90 days, please use your real name if possible.</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>NetworkStatusListener</name>
    <message>
        <source>您的付费权益已到期，账号现已恢复为免费版。一键续费，即可继续享受超长会议时长与更多会议权益</source>
        <translation>Your paid benefits have expired and your account is now on the free edition. Renew with one click to keep extra-long meetings and more meeting benefits</translation>
    </message>
    <message>
        <source>权益到期提醒</source>
        <translation>Benefits expiry reminder</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>I see</translation>
    </message>
    <message>
        <source>您的付费权益在今日24点后失效，请及时处理</source>
        <translation>Your paid benefits expire at 24:00 today. Please take action in time</translation>
    </message>
    <message>
        <source>友好提醒</source>
        <translation>Friendly reminder</translation>
    </message>
</context>
<context>
    <name>NewGuideWidget</name>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>上一步</source>
        <translation>Previous</translation>
    </message>
    <message>
        <source>立即体验</source>
        <translation>Try it now</translation>
    </message>
</context>
<context>
    <name>NoWebWarnning</name>
    <message>
        <source>无法使用此功能</source>
        <translation>This feature is unavailable</translation>
    </message>
    <message>
        <source>当前系统版本过低，缺少必要的网页运行环境，为保障功能稳定，仅该功能暂无法使用。您可尝试以下方式：
1.升级操作系统至 Windows 10 或更高版本</source>
        <translation>Your current system version is too low and lacks the necessary web runtime environment. To ensure stable functionality, this feature is temporarily unavailable.You can try the following methods:
1.Upgrade your operating system to Windows 10 or later</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>I see</translation>
    </message>
</context>
<context>
    <name>NoticeWindow</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>PasswordTips</name>
    <message>
        <source>&lt;p style=&apos;line-height:22px&apos;&gt;(1）密码长度8-20位，要求至少包含以下4种类别的3&lt;br&gt;种：大写字母、小写字母、数字、特殊符号； &lt;br&gt;(2）不能出现4位以上的重号、连号，例如1111，1234，abcd等；同一字母的大小写可以认定为不重复；键盘上相邻的字母不认定为连号；  &lt;br&gt;(3）手机号码中的连续4位或以上，不能作为密码或者密码的组成部分；  &lt;br&gt;(4) 允许使用以下特殊字符_.`~!@#$%^&amp;*()+=|{}&apos;:;&apos;,\&lt;br&gt;[\]&amp;lt;	&amp;gt;/?~！@#￥%……&amp;*（）——+|{}【】‘；：”&lt;br&gt;“’。，、&lt;/p&gt;</source>
        <translation>&lt;p style=&apos;line-height:22px&apos;&gt;(1) 8-20 characters, with at least 3 of these 4&lt;br&gt;kinds: upper-case letters, lower-case letters, digits, special characters; &lt;br&gt;(2) no more than 4 repeated or consecutive characters, e.g. 1111, 1234, abcd; the upper and lower case of one letter are not repeats; letters next to each other on the keyboard are not consecutive;  &lt;br&gt;(3) 4 or more consecutive digits of your mobile number cannot be the password or part of it;  &lt;br&gt;(4) these special characters are allowed: _.`~!@#$%^&amp;*()+=|{}&apos;:;&apos;,\&lt;br&gt;[\]&amp;lt;	&amp;gt;/?~！@#￥%……&amp;*（）——+|{}【】‘；：”&lt;br&gt;“’。，、&lt;/p&gt;</translation>
    </message>
    <message>
        <source>个人会议号：会议号固定，方便记忆和传播，适用于快速创建会议。自动生成：会议号随机生成，可防止他人随意进入会议，适用于创建安全性较高的会议 。</source>
        <translation>Personal meeting ID: the ID is fixed, easy to remember and share, suitable for quick meetings. Auto-generated: the ID is random, which keeps others from joining at will, suitable for meetings that need more security.</translation>
    </message>
    <message>
        <source>其他参会人可以通过验证密钥的方式获得主持人权限，注意：任何知道主持人密钥的成员均有可能成为主持人，请谨慎分享</source>
        <translation>Other participants can become host by verifying the host key. Note: anyone who knows the host key may become host, so share it with care</translation>
    </message>
    <message>
        <source>开启后，加入会议始终不显示视频预览框</source>
        <translation>When on, the video preview is never shown when joining a meeting</translation>
    </message>
    <message>
        <source>开启后需要观众提前报名后，方可主动入会</source>
        <translation>When on, audience members must register in advance before they can join</translation>
    </message>
    <message>
        <source>设置后，仅范围内来宾可通过会议链接或会议号加入会议。</source>
        <translation>When set, only guests within the range can join through the meeting link or meeting ID.</translation>
    </message>
    <message>
        <source>预约此会议后，您修改的本设置项将用于此会议号对应的所有会议。</source>
        <translation>After scheduling this meeting, this setting applies to all meetings with this meeting ID.</translation>
    </message>
    <message>
        <source>会议主题规范：</source>
        <translation>Meeting subject rules:</translation>
    </message>
    <message>
        <source>请勿使用逗号、分号、顿号、冒号，或包含联系方式、社交账号、链接及金额。如含手机号，将自动屏蔽其中4位。请确保主题具体明确。</source>
        <translation>Do not use commas, semicolons, enumeration commas or colons, or include contact details, social accounts, links or amounts. 4 digits of a mobile number are masked automatically. Keep the subject specific and clear.</translation>
    </message>
</context>
<context>
    <name>PersonInfo</name>
    <message>
        <source>主持人</source>
        <translation>Host</translation>
    </message>
</context>
<context>
    <name>PreMeetDate</name>
    <message>
        <source>年</source>
        <translation> </translation>
    </message>
</context>
<context>
    <name>PromptWidget</name>
    <message>
        <source>我知道了</source>
        <translation>I see</translation>
    </message>
</context>
<context>
    <name>QContextMenuEdit</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>剪切</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>QParticipantsDialog</name>
    <message>
        <source>与会者（%1）</source>
        <translation>Participants (%1)</translation>
    </message>
</context>
<context>
    <name>QSplashMainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>MainWindow</translation>
    </message>
    <message>
        <source>Norvane提供计算服务</source>
        <translation>Computing services by Norvane</translation>
    </message>
</context>
<context>
    <name>RegWarning</name>
    <message>
        <source>为保障您的财产安全，请警惕要求您发起共享的陌生人，建议您核对对方身份后再继续操作，如遇网络诈骗，请第一时间拨打110报警！</source>
        <translation>To protect your property, beware of strangers who ask you to start screen sharing. Verify their identity before you continue. If you encounter online fraud, call 110 at once!</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>I see</translation>
    </message>
    <message>
        <source>我知道了(%1s)</source>
        <translation>I see(%1s)</translation>
    </message>
</context>
<context>
    <name>RegisterAccount</name>
    <message>
        <source>欢迎使用Tessaly</source>
        <translation>Welcome to Tessaly</translation>
    </message>
    <message>
        <source>使用手机号码作为账号完成注册</source>
        <translation>Register with your mobile number as your account</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>+ 86</source>
        <translation>+ 86</translation>
    </message>
    <message>
        <source>验证码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>重新发送(59s)</source>
        <translation>Resend(59s)</translation>
    </message>
    <message>
        <source>获取验证码</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>注册</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>服务热线 400-7300-512/40731-8</source>
        <translation>Service hotline 400-7300-512/40731-8</translation>
    </message>
</context>
<context>
    <name>RollWidget</name>
    <message>
        <source>2022年中演示会议</source>
        <translation>2022 Mid-year Demo Meeting</translation>
    </message>
    <message>
        <source>研讨</source>
        <translation>Seminar</translation>
    </message>
    <message>
        <source>再次预约</source>
        <translation>Schedule again</translation>
    </message>
</context>
<context>
    <name>SearchEdit</name>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>输入会议名称或ID</source>
        <translation>Enter meeting name or ID</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
</context>
<context>
    <name>SettingsNetworkProxy</name>
    <message>
        <source>网络代理设置</source>
        <translation>Network proxy settings</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:#FF3300;&quot;&gt;*&lt;/span&gt;协议</source>
        <translation>&lt;span style=&quot;color:#FF3300;&quot;&gt;*&lt;/span&gt;Protocol</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:#FF3300;&quot;&gt;*&lt;/span&gt;IP地址或域名</source>
        <translation>&lt;span style=&quot;color:#FF3300;&quot;&gt;*&lt;/span&gt;IP address or domain</translation>
    </message>
    <message>
        <source>请输入IP地址或域名</source>
        <translation>Enter IP address or domain</translation>
    </message>
    <message>
        <source>&lt;span style=&quot;color:#FF3300;&quot;&gt;*&lt;/span&gt;端口</source>
        <translation>&lt;span style=&quot;color:#FF3300;&quot;&gt;*&lt;/span&gt;Port</translation>
    </message>
    <message>
        <source>请输入端口</source>
        <translation>Enter port</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>选填</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>开启代理</source>
        <translation>Turn on proxy</translation>
    </message>
    <message>
        <source>更改代理设置后，需要重启客户端生效。</source>
        <translation>Proxy changes take effect after the client restarts.</translation>
    </message>
</context>
<context>
    <name>SettingsNormal</name>
    <message>
        <source>入会开启摄像头</source>
        <translation>Camera on when joining</translation>
    </message>
    <message>
        <source>入会开启麦克风</source>
        <translation>Microphone on when joining</translation>
    </message>
    <message>
        <source>接收会议短信邀请</source>
        <translation>Receive meeting invitations by SMS</translation>
    </message>
    <message>
        <source>关闭主面板时，退出程序</source>
        <translation>Quit the program when the main panel closes</translation>
    </message>
    <message>
        <source>自动识别剪切板</source>
        <translation>Recognise the clipboard automatically</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Language</translation>
    </message>
</context>
<context>
    <name>SettingsProfile</name>
    <message>
        <source>编辑头像</source>
        <translation>Edit avatar</translation>
    </message>
    <message>
        <source>头像预览</source>
        <translation>Avatar preview</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SettingsRecord</name>
    <message>
        <source>本地录制</source>
        <translation>Local recording</translation>
    </message>
    <message>
        <source>录制文件保存至</source>
        <translation>Save recordings to</translation>
    </message>
    <message>
        <source>打开文件夹</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>恢复默认地址</source>
        <translation>Restore default</translation>
    </message>
    <message>
        <source>请选择录制文件保存路径...</source>
        <translation>Choose a folder for recordings...</translation>
    </message>
    <message>
        <source>无法打开文件夹</source>
        <translation>Unable to open the folder</translation>
    </message>
</context>
<context>
    <name>StorageWarning</name>
    <message>
        <source>设置无法保存</source>
        <translation>Settings cannot be saved</translation>
    </message>
    <message>
        <source>日志无法写入</source>
        <translation>Logs cannot be written</translation>
    </message>
    <message>
        <source>数据文件夹无法写入</source>
        <translation>The data folder cannot be written</translation>
    </message>
    <message>
        <source>无法写入 %1，更改的设置和登录信息不会保留到下次启动。请检查磁盘空间。</source>
        <translation>%1 cannot be written: changed settings and the login will not be kept for the next start. Please check the free disk space.</translation>
    </message>
    <message>
        <source>无法写入 %1，部分日志已丢失。请检查磁盘空间。</source>
        <translation>%1 cannot be written: some log lines are lost. Please check the free disk space.</translation>
    </message>
    <message>
        <source>无法写入文件夹 %1，登录信息、设置和日志都无法保存。</source>
        <translation>The folder %1 cannot be written: the login, settings and logs cannot be saved.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TabBarWidget</name>
    <message>
        <source>独立展示</source>
        <translation>Show separately</translation>
    </message>
</context>
<context>
    <name>TabWidget</name>
    <message>
        <source>关闭侧边栏</source>
        <translation>Close sidebar</translation>
    </message>
</context>
<context>
    <name>Tessaly</name>
    <message>
        <source>会议</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>待办日程</source>
        <translation>Agenda</translation>
    </message>
    <message>
        <source>会议空间</source>
        <translation>Library</translation>
    </message>
    <message>
        <source>会议管理平台</source>
        <translation>Meeting management platform</translation>
    </message>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>帮助中心</source>
        <translation>Help Center</translation>
    </message>
    <message>
        <source>关于我们</source>
        <translation>About Us</translation>
    </message>
    <message>
        <source>常见问题</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>使用手册</source>
        <translation>User Manual</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TextEditClass</name>
    <message>
        <source>TextEdit</source>
        <translation>TextEdit</translation>
    </message>
</context>
<context>
    <name>TipsWidget</name>
    <message>
        <source>Tessaly</source>
        <translation>Tessaly</translation>
    </message>
</context>
<context>
    <name>TipsWidgetClass</name>
    <message>
        <source>提示</source>
        <translation>Tips</translation>
    </message>
    <message>
        <source>是否开启云录制？</source>
        <translation>Start cloud recording?</translation>
    </message>
    <message>
        <source>开启后，将录制会议中的音视频画面、共享屏幕内容，并告知所有参会人。</source>
        <translation>When on, the audio, video and shared screen of the meeting are recorded, and all participants are notified.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Sure</translation>
    </message>
</context>
<context>
    <name>TipsWidgetWithCheck</name>
    <message>
        <source>允许成员自我解除静音</source>
        <translation>Allow participants to unmute themselves</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Sure</translation>
    </message>
</context>
<context>
    <name>UploadLogWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>请使用手机端「Tessaly」扫码入会</source>
        <translation>Scan QR code via &quot;Tessaly&quot; (APP) to join.</translation>
    </message>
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
</context>
<context>
    <name>WebPageFailure</name>
    <message>
        <source>页面异常退出，请重试</source>
        <translation>The page stopped unexpectedly. Please try again.</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
</context>
<context>
    <name>logOut</name>
    <message>
        <source>Tessaly</source>
        <translation>Tessaly</translation>
    </message>
</context>
</TS>
