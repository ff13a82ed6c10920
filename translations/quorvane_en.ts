<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Account</name>
    <message>
        <source>无法从系统钥匙串读取账号“%1”的密码：%2。<byte value="xd"/>
请解锁钥匙串后重新启动，或在“配置”页重新输入密码并保存。</source>
        <translation>Could not read the password of account &quot;%1&quot; from the system keyring: %2.<byte value="xd"/>
Unlock the keyring and start again, or enter the password again on the Settings page and save it.</translation>
    </message>
    <message>
        <source>系统钥匙串中没有账号“%1”的密码（钥匙串可能已锁定或已更换）。<byte value="xd"/>
请解锁钥匙串后重新启动，或在“配置”页重新输入密码并保存。</source>
        <translation>The system keyring holds no password for account &quot;%1&quot; (the keyring may be locked or replaced).<byte value="xd"/>
Unlock the keyring and start again, or enter the password again on the Settings page and save it.</translation>
    </message>
    <message>
        <source>无法把密码保存到系统钥匙串：%1。<byte value="xd"/>
<byte value="xd"/>
是否改为把密码保存在配置文件中？<byte value="xd"/>
选择“否”则这次不保存，配置文件保持原样。</source>
        <translation>Could not save the password in the system keyring: %1.<byte value="xd"/>
<byte value="xd"/>
Save the password in the settings file instead?<byte value="xd"/>
Choose &quot;No&quot; to save nothing this time and leave the settings file as it is.</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Unable to write to %1</translation>
    </message>
    <message>
        <source>密码已改为保存在配置文件中，但未能从系统钥匙串删除原来的密码：%1。</source>
        <translation>The password is now saved in the settings file, but the old one could not be removed from the system keyring: %1.</translation>
    </message>
    <message>
        <source>无法从系统钥匙串读取代理服务器的密码：%1。<byte value="xd"/>
请解锁钥匙串后重新启动，或在“配置”页重新输入代理密码并保存。</source>
        <translation>Could not read the proxy&apos;s password from the system keyring: %1.<byte value="xd"/>
Unlock the keyring and start again, or enter the proxy password again on the Settings page and save it.</translation>
    </message>
    <message>
        <source>配置文件已被其他程序修改。仍然用本页的内容覆盖吗？<byte value="xd"/>
<byte value="xd"/>
选择“否”则保留文件中的内容，本页改为显示文件中的账号。</source>
        <translation>Another program has changed the settings file. Overwrite it with the contents of this page anyway?<byte value="xd"/>
<byte value="xd"/>
Choose &quot;No&quot; to keep what the file holds; this page then shows the account from the file.</translation>
    </message>
    <message>
        <source>本页有尚未保存的修改。放弃这些修改吗？<byte value="xd"/>
<byte value="xd"/>
选择“否”则留在本页，可以先点“保存”。</source>
        <translation>This page has changes that are not saved. Discard them?<byte value="xd"/>
<byte value="xd"/>
Choose &quot;No&quot; to stay on this page; you can click &quot;Save&quot; first.</translation>
    </message>
    <message>
        <source>删除账号“%1”吗？<byte value="xd"/>
<byte value="xd"/>
它的设置会从配置文件中删除，保存在系统钥匙串中的密码也一起删除。</source>
        <translation>Remove the account &quot;%1&quot;?<byte value="xd"/>
<byte value="xd"/>
Its settings are removed from the settings file, and its password in the system keyring with them.</translation>
    </message>
    <message>
        <source>账号已删除，但未能从系统钥匙串删除它的密码：%1。</source>
        <translation>The account was removed, but its password could not be removed from the system keyring: %1.</translation>
    </message>
</context>
<context>
    <name>Accounts</name>
    <message>
        <source>账号名称不能为空</source>
        <translation>The account name must not be empty</translation>
    </message>
    <message>
        <source>账号名称不能含有控制字符</source>
        <translation>The account name must not contain control characters</translation>
    </message>
    <message>
        <source>已经有名为“%1”的账号</source>
        <translation>There is already an account named &quot;%1&quot;</translation>
    </message>
    <message>
        <source>没有名为“%1”的账号</source>
        <translation>There is no account named &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>AppOptions</name>
    <message>
        <source>--language 只能是 zh 或 en，不能是“%1”</source>
        <translation>--language must be zh or en, not &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>Boxes</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>CliText</name>
    <message>
        <source>--keyring 和 --no-keyring 只能选一个</source>
        <translation>Use either --keyring or --no-keyring, not both</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>User name: </translation>
    </message>
    <message>
        <source>没有读到用户名</source>
        <translation>No user name was read</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password: </translation>
    </message>
    <message>
        <source>没有读到密码</source>
        <translation>No password was read</translation>
    </message>
    <message>
        <source>用户名和密码都不能为空</source>
        <translation>Neither the user name nor the password may be empty</translation>
    </message>
    <message>
        <source>无法把密码保存到系统钥匙串：%1。配置文件保持原样；要保存在配置文件中请加上 --no-keyring。</source>
        <translation>Could not save the password in the system keyring: %1. The settings file is unchanged; to keep the password in the settings file, add --no-keyring.</translation>
    </message>
    <message>
        <source>未能从系统钥匙串删除原来的密码：%1。</source>
        <translation>Could not remove the old password from the system keyring: %1.</translation>
    </message>
    <message>
        <source>显示这个命令的用法。</source>
        <translation>Show how to use this command.</translation>
    </message>
    <message>
        <source>用法见：quorvane-cli %1 --help</source>
        <translation>For usage, see: quorvane-cli %1 --help</translation>
    </message>
    <message>
        <source>缺少参数 %1</source>
        <translation>Missing argument %1</translation>
    </message>
    <message>
        <source>多余的参数“%1”</source>
        <translation>Unexpected argument &quot;%1&quot;</translation>
    </message>
    <message>
        <source>命令：</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>每个命令的用法：quorvane-cli 命令 --help</source>
        <translation>Usage of each command: quorvane-cli command --help</translation>
    </message>
    <message>
        <source>Quorvane 的命令行：在 shell、脚本和 cron 里管理服务器。</source>
        <translation>The Quorvane command line: manage your servers from a shell, scripts and cron.</translation>
    </message>
    <message>
        <source>显示用法。</source>
        <translation>Show the usage.</translation>
    </message>
    <message>
        <source>显示版本。</source>
        <translation>Show the version.</translation>
    </message>
    <message>
        <source>服务商的 API 地址（到路径为止），例如 https://127.0.0.1:8443/api_v2.php。</source>
        <translation>Provider API endpoint up to its path, e.g. https://127.0.0.1:8443/api_v2.php.</translation>
    </message>
    <message>
        <source>除系统的以外还信任的 PEM 证书。</source>
        <translation>PEM certificates to trust besides the system&apos;s.</translation>
    </message>
    <message>
        <source>配置文件（默认与图形界面相同）。</source>
        <translation>Settings file (default: the same as the desktop program&apos;s).</translation>
    </message>
    <message>
        <source>要执行的命令（见下）。</source>
        <translation>The command to run (see below).</translation>
    </message>
    <message>
        <source>用法见：quorvane-cli --help</source>
        <translation>For usage, see: quorvane-cli --help</translation>
    </message>
    <message>
        <source>缺少命令</source>
        <translation>Missing command</translation>
    </message>
    <message>
        <source>没有“%1”这个命令</source>
        <translation>Unknown command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>显示“云服务器--全球”服务器安装时的初始 root 密码（重装后也只有初始密码）。</source>
        <translation>Show the initial root password of a &quot;Cloud servers, global&quot; server, set when it was installed (after a reinstall, too, only the initial password is known).</translation>
    </message>
    <message>
        <source>服务器编号。</source>
        <translation>Server ID.</translation>
    </message>
    <message>
        <source>服务商的记录里没有初始密码</source>
        <translation>The provider&apos;s record holds no initial password</translation>
    </message>
    <message>
        <source>列出账号的全部服务器：编号、名称、IP 和状态，按分组。</source>
        <translation>List all servers of the account: ID, name, IP and status, by group.</translation>
    </message>
    <message>
        <source>只列出这一类：ds1、vs1、vs2 或 vs3。</source>
        <translation>List only this kind: ds1, vs1, vs2 or vs3.</translation>
    </message>
    <message>
        <source>只列出编号、名称或 IP 含有这段文字的（不分大小写）。</source>
        <translation>List only servers whose ID, name or IP contains this text (case-insensitive).</translation>
    </message>
    <message>
        <source>--kind 只能是 ds1、vs1、vs2 或 vs3，不是“%1”</source>
        <translation>--kind must be ds1, vs1, vs2 or vs3, not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>api反馈错误</source>
        <translation>The API reported an error</translation>
    </message>
    <message>
        <source>无法写出结果（标准输出已关闭？）</source>
        <translation>Could not write the result (is standard output closed?)</translation>
    </message>
    <message>
        <source>列出可以给服务器重装的操作系统，每行一个（reinstall --os 用其中一行，或“:”之前的编号）。</source>
        <translation>List the operating systems the server can be reinstalled with, one per line (reinstall --os takes one of these lines, or the number before the &quot;:&quot;).</translation>
    </message>
    <message>
        <source>服务器编号，可以有多个。</source>
        <translation>Server IDs, one or more.</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Boot</translation>
    </message>
    <message>
        <source>启动服务器（只用于 VPS；其他类型用 reboot 启动）。</source>
        <translation>Boot servers (VPS only; the other kinds boot with reboot).</translation>
    </message>
    <message>
        <source>重启/启动</source>
        <translation>Reboot/Boot</translation>
    </message>
    <message>
        <source>重启服务器；已关机的服务器（VPS 除外）由此启动。</source>
        <translation>Reboot servers; a server that is shut down (other than a VPS) boots this way.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Shut down</translation>
    </message>
    <message>
        <source>关闭服务器（独立服务器不支持）。</source>
        <translation>Shut down servers (not for dedicated servers).</translation>
    </message>
    <message>
        <source>无法从系统钥匙串读取账号“%1”的密码：%2。</source>
        <translation>Could not read the password of account &quot;%1&quot; from the system keyring: %2.</translation>
    </message>
    <message>
        <source>系统钥匙串中没有账号“%1”的密码（钥匙串可能已锁定或已更换）。</source>
        <translation>The system keyring holds no password for account &quot;%1&quot; (the keyring may be locked or replaced).</translation>
    </message>
    <message>
        <source>操作--[刷新]失败</source>
        <translation>Command [Refresh] failed</translation>
    </message>
    <message>
        <source>服务器的类型不明，不能对它执行这个命令</source>
        <translation>The server&apos;s kind is unknown; this command cannot be run on it</translation>
    </message>
    <message>
        <source>独服不支持启动</source>
        <translation>Dedicated servers cannot be booted</translation>
    </message>
    <message>
        <source>这类服务器用 reboot 启动（操作--启动/重启）</source>
        <translation>Servers of this kind boot with reboot (Boot/Reboot)</translation>
    </message>
    <message>
        <source>独服不支持关机</source>
        <translation>Dedicated servers cannot be shut down</translation>
    </message>
    <message>
        <source>VPS 不支持重装系统</source>
        <translation>A VPS cannot be reinstalled</translation>
    </message>
    <message>
        <source>独服不支持重设密码</source>
        <translation>Dedicated servers do not support a password reset</translation>
    </message>
    <message>
        <source>这类服务器只能取得初始密码（initial-password）</source>
        <translation>Servers of this kind only have an initial password (initial-password)</translation>
    </message>
    <message>
        <source>VPS 不支持重设密码</source>
        <translation>A VPS does not support a password reset</translation>
    </message>
    <message>
        <source>只有“云服务器--全球”的服务器有初始密码</source>
        <translation>Only &quot;Cloud servers, global&quot; servers have an initial password</translation>
    </message>
    <message>
        <source>取操作系统列表出错，无法重装系统</source>
        <translation>Could not get the OS list, so the OS cannot be reinstalled</translation>
    </message>
    <message>
        <source>服务商给的操作系统列表格式不对</source>
        <translation>The provider&apos;s OS list is not in the expected form</translation>
    </message>
    <message>
        <source>向服务商取一台服务器的最新记录，像 list 一样输出。</source>
        <translation>Fetch one server&apos;s latest record from the provider and print it as list does.</translation>
    </message>
    <message>
        <source>重装服务器的操作系统：服务器上现有的数据全部会被清除。</source>
        <translation>Reinstall a server&apos;s operating system: all data on the server is erased.</translation>
    </message>
    <message>
        <source>要安装的系统：os-list 列出的一行，或“:”之前的编号。</source>
        <translation>The system to install: a line that os-list prints, or the number before the &quot;:&quot;.</translation>
    </message>
    <message>
        <source>确认：我已了解并且接受，服务器内所有数据都会被清除。</source>
        <translation>Confirm: I understand and accept that all data on the server will be erased.</translation>
    </message>
    <message>
        <source>重装系统会清除服务器内所有数据，物理机安装大约需要一个小时，云服务器大约需要数分钟。</source>
        <translation>Reinstalling erases all data on the server; it takes about an hour on a physical machine and a few minutes on a cloud server.</translation>
    </message>
    <message>
        <source>没有发送任何请求；确认要重装请加上 --yes。</source>
        <translation>Nothing was sent; to confirm the reinstall, add --yes.</translation>
    </message>
    <message>
        <source>没有“%1”这个系统，可选的见 quorvane-cli os-list %2，没有发送</source>
        <translation>No system &quot;%1&quot; (quorvane-cli os-list %2 shows the choices); nothing sent</translation>
    </message>
    <message>
        <source>重装系统</source>
        <translation>Reinstall OS</translation>
    </message>
    <message>
        <source>重置服务器的 root 密码（会重启服务器）；新密码写到标准输出。</source>
        <translation>Reset a server&apos;s root password (the server reboots); the new password goes to standard output.</translation>
    </message>
    <message>
        <source>确认：重置需要重启服务器，未保存的数据可能丢失。</source>
        <translation>Confirm: the reset reboots the server, and unsaved data may be lost.</translation>
    </message>
    <message>
        <source>重置root密码需要重启服务器，这有可能导致未保存的数据丢失。</source>
        <translation>Resetting the root password reboots the server, which may lose unsaved data.</translation>
    </message>
    <message>
        <source>没有发送任何请求；确认要重置请加上 --yes。</source>
        <translation>Nothing was sent; to confirm the reset, add --yes.</translation>
    </message>
    <message>
        <source>重置root密码</source>
        <translation>Reset root password</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>（其他）</source>
        <translation>(Other)</translation>
    </message>
    <message>
        <source>以 JSON 输出（对象数组）。</source>
        <translation>Print JSON (an array of objects).</translation>
    </message>
    <message>
        <source>以 CSV 输出（RFC 4180）。</source>
        <translation>Print CSV (RFC 4180).</translation>
    </message>
    <message>
        <source>--json 和 --csv 只能选一个</source>
        <translation>Use either --json or --csv, not both</translation>
    </message>
    <message>
        <source>显示一台服务器的详细信息（向服务商取最新的记录）。</source>
        <translation>Show one server&apos;s details (fetches its latest record from the provider).</translation>
    </message>
    <message>
        <source>以 JSON 输出：[{&quot;caption&quot;:…, &quot;value&quot;:…}, …]。</source>
        <translation>Print JSON: [{&quot;caption&quot;:..., &quot;value&quot;:...}, ...].</translation>
    </message>
    <message>
        <source>服务器的类型不明，没有详细信息</source>
        <translation>The server&apos;s kind is unknown; there are no details</translation>
    </message>
    <message>
        <source>输出的语言：zh（中文）或 en（英文）；默认随系统的语言环境。</source>
        <translation>Output language: zh (Chinese) or en (English); by default the system locale decides.</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Unable to write to %1</translation>
    </message>
    <message>
        <source>配置已经保存：%1</source>
        <translation>Settings saved: %1</translation>
    </message>
    <message>
        <source>请设置账号信息（quorvane-cli account set）</source>
        <translation>Please set up the account (quorvane-cli account set)</translation>
    </message>
    <message>
        <source>%1，没有发送</source>
        <translation>%1; nothing sent</translation>
    </message>
    <message>
        <source>操作--[%1]成功</source>
        <translation>Command [%1] succeeded</translation>
    </message>
    <message>
        <source>操作--[%1]失败！</source>
        <translation>Command [%1] failed!</translation>
    </message>
    <message>
        <source>请先选择系统（--os，可选的见 os-list）</source>
        <translation>Please choose an operating system first (--os; os-list shows the choices)</translation>
    </message>
    <message>
        <source>无法取得服务器列表</source>
        <translation>Could not get the server list</translation>
    </message>
    <message>
        <source>%1。</source>
        <comment>a sentence with its end mark</comment>
        <translation>%1.</translation>
    </message>
    <message>
        <source>%1%2</source>
        <comment>two sentences, one after the other</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>无法从系统钥匙串读取代理服务器的密码：%1。</source>
        <translation>Could not read the proxy&apos;s password from the system keyring: %1.</translation>
    </message>
    <message>
        <source>退出码：0 完成；1 服务商答复失败（含密码错误）；2 用法、输入有误或没有设置账号；3 连不上服务商或读不懂它的答复；4 --wait 等到时间用完，服务器仍不是要的状态。</source>
        <translation>Exit codes: 0 done; 1 the provider answered with a failure (a wrong password included); 2 bad usage or input, or no account set; 3 the provider could not be reached or its answer could not be read; 4 --wait ran out of time before the servers showed the state.</translation>
    </message>
    <message>
        <source>用 ssh 以 root 登录服务器的第一个地址。</source>
        <translation>Log in as root to the server&apos;s first address with ssh.</translation>
    </message>
    <message>
        <source>原样交给 ssh 的参数，放在 -- 之后（如 -- -p 2222 uptime）。</source>
        <translation>Arguments handed to ssh as they are, after -- (such as -- -p 2222 uptime).</translation>
    </message>
    <message>
        <source>服务器没有地址，无法用 ssh 连接</source>
        <translation>The server has no address to connect to with ssh</translation>
    </message>
    <message>
        <source>服务器的地址“%1”不是 IP 地址或主机名，不用它连接</source>
        <translation>The server&apos;s address &quot;%1&quot; is neither an IP address nor a host name; not connecting to it</translation>
    </message>
    <message>
        <source>无法运行 ssh：%1</source>
        <translation>Cannot run ssh: %1</translation>
    </message>
    <message>
        <source>命令成功后，每 5 秒查询一次状态，等到服务器运行中。</source>
        <translation>Once the command succeeded, ask for the state every 5 seconds until the server runs.</translation>
    </message>
    <message>
        <source>命令成功后，每 5 秒查询一次状态，等到服务器不再运行。</source>
        <translation>Once the command succeeded, ask for the state every 5 seconds until the server no longer runs.</translation>
    </message>
    <message>
        <source>--wait 最多等待的秒数（默认 300）。</source>
        <translation>How many seconds --wait waits at most (300 by default).</translation>
    </message>
    <message>
        <source>--timeout 只和 --wait 一起使用</source>
        <translation>--timeout goes only with --wait</translation>
    </message>
    <message>
        <source>--timeout 要的是秒数（正整数），不是“%1”</source>
        <translation>--timeout takes a number of seconds (a positive whole number), not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--poll-interval-ms 要的是毫秒数（正整数），不是“%1”</source>
        <translation>--poll-interval-ms takes a number of milliseconds (a positive whole number), not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>服务商没有给出这台服务器的运行状态，无法等待</source>
        <translation>The provider tells no state for this server, so there is nothing to wait for</translation>
    </message>
    <message>
        <source>继续等待，最多还有 %1 秒</source>
        <translation>Still waiting, for at most %1 more seconds</translation>
    </message>
    <message>
        <source>状态已是“%1”</source>
        <translation>The state is now &quot;%1&quot;</translation>
    </message>
    <message>
        <source>等了 %1 秒，状态仍不是“%2”</source>
        <translation>Still not &quot;%2&quot; after %1 seconds</translation>
    </message>
    <message>
        <source>系统钥匙串</source>
        <translation>system keyring</translation>
    </message>
    <message>
        <source>配置文件</source>
        <translation>settings file</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>not set</translation>
    </message>
    <message>
        <source>--json 和 --names 只能选一个</source>
        <translation>Choose either --json or --names</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>账号“%1”已改名为“%2”</source>
        <translation>Account &quot;%1&quot; renamed to &quot;%2&quot;</translation>
    </message>
    <message>
        <source>账号没有删除；确认要删除请加上 --yes。</source>
        <translation>The account was not removed; add --yes to confirm.</translation>
    </message>
    <message>
        <source>账号“%1”已删除</source>
        <translation>Account &quot;%1&quot; removed</translation>
    </message>
    <message>
        <source>以后默认使用账号“%1”</source>
        <translation>Account &quot;%1&quot; is now the default</translation>
    </message>
    <message>
        <source>管理账号：set 设置所选的账号，从终端读入用户名和密码（密码不回显），或从标准输入读两行，像“配置”页一样保存；list 列出账号；add 名称 添加账号（像 set 一样读入）；rename 旧名称 新名称；remove 名称 --yes；use 名称 设为默认账号。</source>
        <translation>Manage the accounts: set sets the chosen account, reading the user name and password from the terminal (the password without echo) or two lines of standard input, and saves them as the Settings page does; list lists the accounts; add NAME adds an account (read as set reads it); rename OLD NEW; remove NAME --yes; use NAME makes it the default account.</translation>
    </message>
    <message>
        <source>set、add：把密码保存在系统钥匙串中。</source>
        <translation>set, add: keep the password in the system keyring.</translation>
    </message>
    <message>
        <source>set、add：把密码保存在配置文件中。</source>
        <translation>set, add: keep the password in the settings file.</translation>
    </message>
    <message>
        <source>list：以 JSON 输出。</source>
        <translation>list: output JSON.</translation>
    </message>
    <message>
        <source>list：只输出名称，一行一个。</source>
        <translation>list: output only the names, one per line.</translation>
    </message>
    <message>
        <source>remove：确认删除。</source>
        <translation>remove: confirm the removal.</translation>
    </message>
    <message>
        <source>set、list、add、rename、remove 或 use。</source>
        <translation>set, list, add, rename, remove or use.</translation>
    </message>
    <message>
        <source>账号名称。</source>
        <translation>Account name.</translation>
    </message>
    <message>
        <source>quorvane-cli account: 未知的子命令“%1”（有 set、list、add、rename、remove、use）</source>
        <translation>quorvane-cli account: unknown subcommand &quot;%1&quot; (there are set, list, add, rename, remove, use)</translation>
    </message>
    <message>
        <source>quorvane-cli account %1: 要 %2 个名称，给了 %3 个</source>
        <translation>quorvane-cli account %1: takes %2 names, %3 given</translation>
    </message>
    <message>
        <source>%1（由 %2 选定）</source>
        <translation>%1 (chosen by %2)</translation>
    </message>
    <message>
        <source>使用这个账号（否则看环境变量 QUORVANE_ACCOUNT，再看 account use 设定的默认账号，最后用第一个账号）。</source>
        <translation>Use this account (else the environment variable QUORVANE_ACCOUNT, then the default set by account use, then the first account).</translation>
    </message>
    <message>
        <source>列出每个账号的服务器（同时向服务商询问），每行注明账号。</source>
        <translation>List the servers of every account (asked at once), each row naming its account.</translation>
    </message>
    <message>
        <source>账号“%1”：%2</source>
        <translation>Account &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>请设置账号“%1”的信息（quorvane-cli --account %1 account set）</source>
        <translation>Please set the information of account &quot;%1&quot; (quorvane-cli --account %1 account set)</translation>
    </message>
    <message>
        <source>账号：%1</source>
        <translation>Account: %1</translation>
    </message>
    <message>
        <source>在每个账号的服务器中找编号或名称（同时向服务商询问），用找到的账号执行。</source>
        <translation>Look for the id or name among the servers of every account (asked at once) and act with the account it is found in.</translation>
    </message>
    <message>
        <source>在所有账号中都没有找到这台服务器</source>
        <translation>No account has this server</translation>
    </message>
    <message>
        <source>账号“%1”的 %2</source>
        <translation>%2 of account &quot;%1&quot;</translation>
    </message>
    <message>
        <source>有多台服务器都叫这个名称或编号，请指明：%1</source>
        <translation>Several servers go by this name or id; say which: %1</translation>
    </message>
    <message>
        <source>无法准备停止信号的处理：%1</source>
        <translation>Cannot set up the handling of stop signals: %1</translation>
    </message>
    <message>
        <source>一直查看服务器列表，报告停止、开始运行、新出现和不在了的服务器。</source>
        <translation>Keep looking at the server list and report servers that stop, start, appear or are gone.</translation>
    </message>
    <message>
        <source>每隔这么多秒查看一次（默认 60，至少 10）。</source>
        <translation>Look every this many seconds (default 60, at least 10).</translation>
    </message>
    <message>
        <source>每个变化写成一行 JSON（JSON Lines）。</source>
        <translation>Write each change as one line of JSON (JSON Lines).</translation>
    </message>
    <message>
        <source>有变化时也发出桌面通知（每次查看最多一条）。</source>
        <translation>Also send a desktop notification when something changed (at most one per look).</translation>
    </message>
    <message>
        <source>查看每个账号的服务器（同时向服务商询问）。</source>
        <translation>Watch the servers of every account (asking the provider for all at once).</translation>
    </message>
    <message>
        <source>--interval 要的是 %1 到 %2 之间的秒数，不是“%3”</source>
        <translation>--interval takes a number of seconds from %1 to %2, not &quot;%3&quot;</translation>
    </message>
    <message>
        <source>--interval-ms 要的是毫秒数（正整数），不是“%1”</source>
        <translation>--interval-ms takes a number of milliseconds (a positive whole number), not &quot;%1&quot;</translation>
    </message>
    <message>
        <source>无法发出桌面通知：%1</source>
        <translation>Cannot send a desktop notification: %1</translation>
    </message>
    <message numerus="yes">
        <source>已记下 %n 台服务器的状态，之后有变化就报告</source>
        <translation>
            <numerusform>Noted the state of %n server; changes will be reported from now on</numerusform>
            <numerusform>Noted the state of %n servers; changes will be reported from now on</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Commands</name>
    <message>
        <source>没有该服务器的初始密码记录，请先刷新该服务器。</source>
        <translation>No initial password is recorded for this server. Refresh the server first.</translation>
    </message>
    <message>
        <source>提醒</source>
        <translation>Reminder</translation>
    </message>
    <message>
        <source>重装系统后需刷新状态才能取得最新密码。<byte value="xd"/>
且只能获取安装时的初始密码。<byte value="xd"/>
请复制：</source>
        <translation>After a reinstall, refresh the server to get the latest password.<byte value="xd"/>
Only the initial password set at installation can be shown.<byte value="xd"/>
Please copy:</translation>
    </message>
    <message>
        <source>重置root密码需要重启服务器，<byte value="xd"/>
这有可能导致未保存的数据丢失。<byte value="xd"/>
<byte value="xd"/>
您是否要立刻重置密码？</source>
        <translation>Resetting the root password reboots the server,<byte value="xd"/>
which may lose unsaved data.<byte value="xd"/>
<byte value="xd"/>
Reset the password now?</translation>
    </message>
    <message>
        <source>取操作系统列表出错，无法重装系统</source>
        <translation>Could not get the OS list, so the OS cannot be reinstalled</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Boot</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Shut down</translation>
    </message>
    <message>
        <source>重启/启动</source>
        <translation>Reboot/Boot</translation>
    </message>
    <message>
        <source>重置root密码</source>
        <translation>Reset root password</translation>
    </message>
    <message>
        <source>重装系统</source>
        <translation>Reinstall OS</translation>
    </message>
    <message>
        <source>操作--[%1]失败！</source>
        <translation>Command [%1] failed!</translation>
    </message>
    <message>
        <source>操作--[%1]成功</source>
        <translation>Command [%1] succeeded</translation>
    </message>
    <message>
        <source>请复制root密码</source>
        <translation>Please copy the root password</translation>
    </message>
</context>
<context>
    <name>DesktopNotifier</name>
    <message>
        <source>没有桌面会话总线</source>
        <translation>No desktop session bus</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>Failures</name>
    <message>
        <source>服务商的应答是空的</source>
        <translation>The provider&apos;s answer is empty</translation>
    </message>
    <message>
        <source>服务商的应答嵌套过深，无法读取</source>
        <translation>The provider&apos;s answer is nested too deeply to read</translation>
    </message>
    <message>
        <source>服务商的应答不是 JSON</source>
        <translation>The provider&apos;s answer is not JSON</translation>
    </message>
    <message>
        <source>服务商的应答不是 JSON 对象</source>
        <translation>The provider&apos;s answer is not a JSON object</translation>
    </message>
    <message>
        <source>服务商答复：操作未成功</source>
        <translation>The provider answered: the command did not succeed</translation>
    </message>
    <message>
        <source>服务商返回 HTTP 状态 %1（转向别处），程序不跟随转向</source>
        <translation>The provider returned HTTP status %1 (a redirect); the program does not follow redirects</translation>
    </message>
    <message>
        <source>服务商返回 HTTP 状态 %1</source>
        <translation>The provider returned HTTP status %1</translation>
    </message>
    <message>
        <source>代理服务器拒绝了连接（HTTP 状态 %1）</source>
        <translation>The proxy server refused the connection (HTTP status %1)</translation>
    </message>
    <message>
        <source>无法连接代理服务器：找不到代理服务器的主机</source>
        <translation>Cannot connect to the proxy server: its host was not found</translation>
    </message>
    <message>
        <source>无法连接服务商：找不到服务商的主机</source>
        <translation>Cannot connect to the provider: its host was not found</translation>
    </message>
    <message>
        <source>无法连接代理服务器：连接被拒绝</source>
        <translation>Cannot connect to the proxy server: connection refused</translation>
    </message>
    <message>
        <source>无法连接代理服务器</source>
        <translation>Cannot connect to the proxy server</translation>
    </message>
    <message>
        <source>无法连接服务商：连接被拒绝</source>
        <translation>Cannot connect to the provider: connection refused</translation>
    </message>
    <message>
        <source>无法连接服务商</source>
        <translation>Cannot connect to the provider</translation>
    </message>
    <message>
        <source>服务商的证书不受信任（证书主体：%1）</source>
        <translation>The provider&apos;s certificate is not trusted (subject: %1)</translation>
    </message>
    <message>
        <source>服务商的证书不受信任</source>
        <translation>The provider&apos;s certificate is not trusted</translation>
    </message>
    <message>
        <source>无法与服务商建立加密连接</source>
        <translation>Cannot set up an encrypted connection to the provider</translation>
    </message>
    <message>
        <source>服务商的应答太慢：%1 秒内平均每秒不到 %2 字节</source>
        <translation>The provider answers too slowly: less than %2 bytes per second on average over %1 seconds</translation>
    </message>
    <message>
        <source>服务商的应答无法解压</source>
        <translation>The provider&apos;s answer cannot be decompressed</translation>
    </message>
    <message>
        <source>服务商在答完之前断开了连接</source>
        <translation>The provider closed the connection before the answer was complete</translation>
    </message>
    <message>
        <source>服务商的应答不是有效的 HTTP 应答</source>
        <translation>The provider&apos;s answer is not a valid HTTP response</translation>
    </message>
    <message>
        <source>服务商地址无效</source>
        <translation>The provider&apos;s address is not valid</translation>
    </message>
    <message>
        <source>与服务商通信出错（libcurl 错误 %1）</source>
        <translation>Error communicating with the provider (libcurl error %1)</translation>
    </message>
    <message>
        <source>程序正在关闭</source>
        <translation>The program is closing</translation>
    </message>
    <message>
        <source>与服务商通信出错（libcurl 无法启动）</source>
        <translation>Error communicating with the provider (libcurl could not start)</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>服务商在 %1 秒内没有应答</source>
        <translation>The provider did not answer within %1 seconds</translation>
    </message>
    <message>
        <source>服务商在 %1 秒内没有答完</source>
        <translation>The provider did not finish its answer within %1 seconds</translation>
    </message>
    <message>
        <source>服务商给出的操作系统列表不是这类服务器的格式</source>
        <translation>The provider&apos;s OS list is not in the form for this kind of server</translation>
    </message>
    <message>
        <source>服务商的应答里没有操作系统列表</source>
        <translation>The provider&apos;s answer holds no OS list</translation>
    </message>
    <message>
        <source>服务商答复：无法列出操作系统</source>
        <translation>The provider answered: the operating systems cannot be listed</translation>
    </message>
    <message>
        <source>服务商的应答头过大（超过 %1 KB）</source>
        <translation>The provider&apos;s answer has too large a header (over %1 KB)</translation>
    </message>
    <message>
        <source>服务商发来过多的临时应答（HTTP 1xx）</source>
        <translation>The provider sent too many interim responses (HTTP 1xx)</translation>
    </message>
    <message>
        <source>服务商的应答长度自相矛盾（Content-Length 不一致）</source>
        <translation>The provider&apos;s answer contradicts itself about its length (differing Content-Length)</translation>
    </message>
    <message>
        <source>服务商的应答头里有一行过长</source>
        <translation>The provider&apos;s answer has an overlong header line</translation>
    </message>
    <message>
        <source>与服务商通信出错（libcurl 内存不足）</source>
        <translation>Error communicating with the provider (libcurl ran out of memory)</translation>
    </message>
    <message>
        <source>与服务商通信出错（libcurl 不接受程序的设置，错误 %1）</source>
        <translation>Error communicating with the provider (libcurl refused the program&apos;s settings, error %1)</translation>
    </message>
    <message>
        <source>与服务商通信出错（libcurl 多路接口错误 %1）</source>
        <translation>Error communicating with the provider (libcurl multi interface error %1)</translation>
    </message>
    <message>
        <source>服务商的应答被截断：连接断开时没有 TLS 结束通知</source>
        <translation>The provider&apos;s answer was cut off: the connection ended without a TLS close notification</translation>
    </message>
    <message>
        <source>服务商的应答列出的服务器过多（超过 %1 台）</source>
        <translation>The provider&apos;s answer lists too many servers (over %1)</translation>
    </message>
    <message>
        <source>%1 字节</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>服务商的应答过大（超过 %1）</source>
        <translation>The provider&apos;s answer is too large (over %1)</translation>
    </message>
</context>
<context>
    <name>Keyring</name>
    <message>
        <source>访问钥匙串被拒绝</source>
        <translation>Access to the keyring was denied</translation>
    </message>
    <message>
        <source>钥匙串拒绝访问，可能已锁定</source>
        <translation>The keyring refused access; it may be locked</translation>
    </message>
    <message>
        <source>没有可用的系统钥匙串服务</source>
        <translation>No system keyring service is available</translation>
    </message>
    <message>
        <source>系统钥匙串出错</source>
        <translation>System keyring error</translation>
    </message>
    <message>
        <source>%1（系统的说明：%2）</source>
        <translation>%1 (the system says: %2)</translation>
    </message>
    <message>
        <source>系统钥匙串在 %1 秒内没有应答</source>
        <translation>The system keyring did not answer within %1 seconds</translation>
    </message>
    <message>
        <source>没有可用的桌面会话总线（D-Bus），无法使用系统钥匙串</source>
        <translation>No desktop session bus (D-Bus) is available, so the system keyring cannot be used</translation>
    </message>
    <message>
        <source>没有找到系统钥匙串服务（如 GNOME 钥匙串或 KWallet）</source>
        <translation>No system keyring service (such as GNOME Keyring or KWallet) was found</translation>
    </message>
</context>
<context>
    <name>ListExport</name>
    <message>
        <source>导出列表</source>
        <translation>Export list</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>JSON 文件 (*.json)</source>
        <translation>JSON files (*.json)</translation>
    </message>
    <message>
        <source>无法导出列表到“%1”。</source>
        <translation>Could not export the list to &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>已导出 %1 台服务器到“%2”</source>
        <translation>%1 servers exported to &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>Notices</name>
    <message>
        <source>连接 API 出错</source>
        <translation>Error connecting to the API</translation>
    </message>
    <message>
        <source>停止自动刷新</source>
        <translation>Auto-refresh stopped</translation>
    </message>
    <message>
        <source>自动刷新启动</source>
        <translation>Auto-refresh started</translation>
    </message>
    <message>
        <source>取操作系统列表出错</source>
        <translation>Could not get the OS list</translation>
    </message>
    <message>
        <source>重装系统已提交</source>
        <translation>Reinstall submitted</translation>
    </message>
    <message>
        <source>操作系统列表过长，只列出前 %1 项</source>
        <translation>The OS list is too long; only the first %1 entries are listed</translation>
    </message>
    <message>
        <source>超过 %1 个字符的名称已略去或截短</source>
        <translation>Names longer than %1 characters were left out or shortened</translation>
    </message>
    <message>
        <source>；</source>
        <comment>between two notices in one</comment>
        <translation>; </translation>
    </message>
</context>
<context>
    <name>Options</name>
    <message>
        <source>Quorvane: your provider&apos;s servers at a glance.</source>
        <translation>Quorvane: your provider&apos;s servers at a glance.</translation>
    </message>
    <message>
        <source>Provider API endpoint up to its path, e.g. https://127.0.0.1:8443/api_v2.php.</source>
        <translation>Provider API endpoint up to its path, e.g. https://127.0.0.1:8443/api_v2.php.</translation>
    </message>
    <message>
        <source>PEM certificates to trust besides the system&apos;s.</source>
        <translation>PEM certificates to trust besides the system&apos;s.</translation>
    </message>
    <message>
        <source>Settings file (default: config.ini beside the executable when it is there or that folder is writable, else ~/.config/quorvane/config.ini).</source>
        <translation>Settings file (default: config.ini beside the executable when it is there or that folder is writable, else ~/.config/quorvane/config.ini).</translation>
    </message>
    <message>
        <source>Interface language of this run: zh (Chinese) or en (English).</source>
        <translation>Interface language of this run: zh (Chinese) or en (English).</translation>
    </message>
    <message>
        <source>Try &apos;quorvane --help&apos; for the options.</source>
        <translation>Try &apos;quorvane --help&apos; for the options.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--api-base-url needs an https URL without a query or fragment</source>
        <translation>--api-base-url needs an https URL without a query or fragment</translation>
    </message>
    <message>
        <source>--api-ca-file holds no PEM certificate: %1</source>
        <translation>--api-ca-file holds no PEM certificate: %1</translation>
    </message>
</context>
<context>
    <name>PanelGrip</name>
    <message>
        <source>拖动可调整详细信息面板的宽度</source>
        <translation>Drag to change the width of the details panel</translation>
    </message>
</context>
<context>
    <name>RefreshWorkers</name>
    <message>
        <source>账号“%1”：%2</source>
        <translation>Account &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>ServerChanges</name>
    <message>
        <source>服务器 %1（%2）已停止运行</source>
        <translation>Server %1 (%2) stopped running</translation>
    </message>
    <message>
        <source>服务器 %1 已停止运行</source>
        <translation>Server %1 stopped running</translation>
    </message>
    <message>
        <source>服务器 %1（%2）已开始运行</source>
        <translation>Server %1 (%2) started running</translation>
    </message>
    <message>
        <source>服务器 %1 已开始运行</source>
        <translation>Server %1 started running</translation>
    </message>
    <message>
        <source>服务器 %1（%2）新出现在列表中</source>
        <translation>Server %1 (%2) is new in the list</translation>
    </message>
    <message>
        <source>服务器 %1 新出现在列表中</source>
        <translation>Server %1 is new in the list</translation>
    </message>
    <message>
        <source>服务器 %1（%2）已不在列表中</source>
        <translation>Server %1 (%2) is no longer in the list</translation>
    </message>
    <message>
        <source>服务器 %1 已不在列表中</source>
        <translation>Server %1 is no longer in the list</translation>
    </message>
    <message>
        <source>服务器状态改变</source>
        <translation>Server status changed</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>另有 %n 台服务器状态改变</source>
        <translation>
            <numerusform>%n more server changed status</numerusform>
            <numerusform>%n more servers changed status</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ServerDetails</name>
    <message>
        <source>API状态</source>
        <translation>API status</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>主机类型</source>
        <translation>Host type</translation>
    </message>
    <message>
        <source>IP地址</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>价格</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>续费时间</source>
        <translation>Renewal</translation>
    </message>
    <message>
        <source>主机名</source>
        <translation>Host name</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>CPU核心</source>
        <translation>CPU cores</translation>
    </message>
    <message>
        <source>硬盘</source>
        <translation>Disk</translation>
    </message>
    <message>
        <source>  已用</source>
        <translation>  Used</translation>
    </message>
    <message>
        <source>  剩余</source>
        <translation>  Free</translation>
    </message>
    <message>
        <source>  使用率</source>
        <translation>  Usage</translation>
    </message>
    <message>
        <source>流量</source>
        <translation>Traffic</translation>
    </message>
    <message>
        <source>MAC地址</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>虚拟化类型</source>
        <translation>Virtualization</translation>
    </message>
    <message>
        <source>电源状态</source>
        <translation>Power state</translation>
    </message>
    <message>
        <source>服务器状态</source>
        <translation>Server state</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>操作系统</source>
        <translation>OS</translation>
    </message>
    <message>
        <source>创建时间</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>数据中心</source>
        <translation>Data center</translation>
    </message>
    <message>
        <source>打开VNC</source>
        <translation>Open VNC</translation>
    </message>
    <message>
        <source>主机状态</source>
        <translation>Host state</translation>
    </message>
    <message>
        <source>刷新时间</source>
        <translation>Refreshed</translation>
    </message>
    <message>
        <source>“%1”不是有效的整数</source>
        <translation>&quot;%1&quot; is not a valid whole number</translation>
    </message>
    <message>
        <source>属性</source>
        <translation>Property</translation>
    </message>
    <message>
        <source>值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>Account</translation>
    </message>
</context>
<context>
    <name>ServerEventModel</name>
    <message>
        <source>已停止运行</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>已开始运行</source>
        <translation>Started</translation>
    </message>
    <message>
        <source>新出现在列表中</source>
        <translation>New in the list</translation>
    </message>
    <message>
        <source>已不在列表中</source>
        <translation>Gone from the list</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>变化</source>
        <translation>Change</translation>
    </message>
</context>
<context>
    <name>ServerList</name>
    <message>
        <source>独立服务器</source>
        <translation>Dedicated servers</translation>
    </message>
    <message>
        <source>云服务器--美西</source>
        <translation>Cloud servers, US West</translation>
    </message>
    <message>
        <source>云服务器--全球</source>
        <translation>Cloud servers, global</translation>
    </message>
    <message>
        <source>VPS</source>
        <translation>VPS</translation>
    </message>
</context>
<context>
    <name>ServerListProxy</name>
    <message>
        <source>操作中：%1</source>
        <translation>In progress: %1</translation>
    </message>
</context>
<context>
    <name>ServerMenu</name>
    <message>
        <source>独服不支持启动</source>
        <translation>Boot (not for dedicated servers)</translation>
    </message>
    <message>
        <source>操作--启动</source>
        <translation>Boot</translation>
    </message>
    <message>
        <source>操作--启动/重启</source>
        <translation>Boot/Reboot</translation>
    </message>
    <message>
        <source>操作--重启</source>
        <translation>Reboot</translation>
    </message>
    <message>
        <source>独服不支持关机</source>
        <translation>Shut down (not for dedicated servers)</translation>
    </message>
    <message>
        <source>操作--关机</source>
        <translation>Shut down</translation>
    </message>
    <message>
        <source>独服不支持重设密码</source>
        <translation>Reset password (not for dedicated servers)</translation>
    </message>
    <message>
        <source>操作--重设Root密码</source>
        <translation>Reset root password</translation>
    </message>
    <message>
        <source>操作--取得初始密码</source>
        <translation>Get initial password</translation>
    </message>
</context>
<context>
    <name>ServerModel</name>
    <message>
        <source>编号</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>Account</translation>
    </message>
</context>
<context>
    <name>SshTerminal</name>
    <message>
        <source>服务器的地址“%1”不是 IP 地址或主机名，不用它连接</source>
        <translation>The server&apos;s address &quot;%1&quot; is neither an IP address nor a host name; not connecting to it</translation>
    </message>
    <message>
        <source>没有找到终端程序（xdg-terminal-exec 或 x-terminal-emulator），无法打开 SSH</source>
        <translation>No terminal program found (xdg-terminal-exec or x-terminal-emulator); cannot open SSH</translation>
    </message>
    <message>
        <source>无法启动终端程序 %1</source>
        <translation>Cannot start the terminal program %1</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>运行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>未运行</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>无状态信息</source>
        <translation>No status</translation>
    </message>
</context>
<context>
    <name>TMain</name>
    <message>
        <source>服务器列表</source>
        <translation>Server list</translation>
    </message>
    <message>
        <source>服务器详情</source>
        <translation>Server details</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>颜色：</source>
        <translation>Colors:</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>语言：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>重新启动后生效</source>
        <translation>After a restart</translation>
    </message>
    <message>
        <source>开始自动刷新</source>
        <translation>Start auto-refresh</translation>
    </message>
    <message>
        <source>停止自动刷新</source>
        <translation>Stop auto-refresh</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Servers</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>筛选：编号、名称或IP (Ctrl+F)</source>
        <translation>Filter: ID, name or IP (Ctrl+F)</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>配置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>用户信息</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>密码保存在系统钥匙串</source>
        <translation>Password in keyring</translation>
    </message>
    <message>
        <source>自动刷新</source>
        <translation>Auto-refresh</translation>
    </message>
    <message>
        <source>间隔时间(分钟)：</source>
        <translation>Interval (min):</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>代理服务器</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>留空则使用环境变量中的代理</source>
        <translation>Default: environment</translation>
    </message>
    <message>
        <source>例如 http://proxy.example:3128 或 socks5://127.0.0.1:1080；点“保存”后生效。
留空时使用环境变量 https_proxy、all_proxy 中的代理，no_proxy 中的主机直接连接。</source>
        <translation>For example http://proxy.example:3128 or socks5://127.0.0.1:1080; takes effect when you click &quot;Save&quot;.
When empty, the proxy from the environment variables https_proxy and all_proxy is used, and hosts in no_proxy are reached directly.</translation>
    </message>
    <message>
        <source>与账号一起保存（点“保存”）</source>
        <translation>Saved with the account (&quot;Save&quot;)</translation>
    </message>
    <message>
        <source>配置保存在：%1</source>
        <translation>Settings file: %1</translation>
    </message>
    <message>
        <source>保存时把密码存入系统钥匙串，配置文件中不再保存密码</source>
        <translation>On saving, the password goes to the system keyring and no longer into the settings file</translation>
    </message>
    <message>
        <source>%1，密码只能保存在配置文件中</source>
        <translation>%1; the password can only be saved in the settings file</translation>
    </message>
    <message>
        <source>正在刷新</source>
        <translation>Refreshing</translation>
    </message>
    <message>
        <source>正在刷新全部服务器信息…</source>
        <translation>Refreshing all servers…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消刷新全部服务器信息（Esc）</source>
        <translation>Cancel refreshing all servers (Esc)</translation>
    </message>
    <message>
        <source>精选极品性价比服务器</source>
        <translation>Best-value servers</translation>
    </message>
    <message>
        <source>服务器专家：Tessmar  %1
低价 + 高质量 + 极速 + 大带宽</source>
        <translation>Server experts: Tessmar  %1
Low prices + high quality + top speed + wide bandwidth</translation>
    </message>
    <message>
        <source>立刻刷新全部</source>
        <translation>Refresh all now</translation>
    </message>
    <message>
        <source>操作--刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>操作--启动</source>
        <translation>Boot</translation>
    </message>
    <message>
        <source>操作--关机</source>
        <translation>Shut down</translation>
    </message>
    <message>
        <source>操作--重装系统</source>
        <translation>Reinstall OS</translation>
    </message>
    <message>
        <source>操作--重设Root密码</source>
        <translation>Reset root password</translation>
    </message>
    <message>
        <source>操作--重启</source>
        <translation>Reboot</translation>
    </message>
    <message>
        <source>复制IP</source>
        <translation>Copy IP</translation>
    </message>
    <message>
        <source>复制编号</source>
        <translation>Copy ID</translation>
    </message>
    <message>
        <source>复制名称</source>
        <translation>Copy name</translation>
    </message>
    <message>
        <source>导出列表…</source>
        <translation>Export list…</translation>
    </message>
    <message>
        <source>共 %1 台</source>
        <translation>Servers: %1</translation>
    </message>
    <message>
        <source>显示 %1 / %2 台</source>
        <translation>Showing %1 of %2</translation>
    </message>
    <message>
        <source>正在刷新…</source>
        <translation>Refreshing…</translation>
    </message>
    <message>
        <source>请先在“配置”页填写账号和密码</source>
        <translation>Enter the user name and password on the Settings page first</translation>
    </message>
    <message>
        <source>按 F5 或右键选择“立刻刷新全部”加载服务器</source>
        <translation>Press F5 or right-click and choose &quot;Refresh all now&quot; to load the servers</translation>
    </message>
    <message>
        <source>没有符合筛选条件的服务器</source>
        <translation>No server matches the filter</translation>
    </message>
    <message>
        <source>请设置账号信息</source>
        <translation>Please set up the account</translation>
    </message>
    <message>
        <source>配置已经保存</source>
        <translation>Settings saved</translation>
    </message>
    <message>
        <source>代理密码</source>
        <translation>Proxy password</translation>
    </message>
    <message>
        <source>代理服务器要求登录时填写，用户名写在地址中（如 http://用户名@proxy.example:3128）；与账号密码保存在同一处。</source>
        <translation>Only when the proxy asks for a login; the user name goes in the address (e.g. http://user@proxy.example:3128). Kept where the account&apos;s password is kept.</translation>
    </message>
    <message>
        <source>编号、名称或IP (Ctrl+F)</source>
        <translation>ID, name or IP (Ctrl+F)</translation>
    </message>
    <message>
        <source>清除筛选</source>
        <translation>Clear the filter</translation>
    </message>
    <message>
        <source>打开 SSH</source>
        <translation>SSH</translation>
    </message>
    <message>
        <source>事件</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>筛选事件</source>
        <translation>Filter events</translation>
    </message>
    <message>
        <source>筛选：时间、编号、名称或变化</source>
        <translation>Filter: time, ID, name or change</translation>
    </message>
    <message>
        <source>事件列表</source>
        <translation>Event list</translation>
    </message>
    <message>
        <source>共 %1 条</source>
        <translation>%1 in all</translation>
    </message>
    <message>
        <source>显示 %1 / %2 条</source>
        <translation>Showing %1 of %2</translation>
    </message>
    <message numerus="yes">
        <source>%n 台服务器未运行</source>
        <translation>
            <numerusform>%n server not running</numerusform>
            <numerusform>%n servers not running</numerusform>
        </translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>服务器状态改变时发送桌面通知</source>
        <translation>Notify me when a server changes</translation>
    </message>
    <message>
        <source>每次刷新后，如有服务器停止、开始运行、新出现或不在列表中，发送一条桌面通知</source>
        <translation>After each refresh, one desktop notification when servers stopped, started, appeared or left the list</translation>
    </message>
    <message>
        <source>重命名…</source>
        <translation>Rename…</translation>
    </message>
    <message>
        <source>删除账号</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>账号：</source>
        <translation>Account:</translation>
    </message>
    <message>
        <source>添加账号…</source>
        <translation>Add account…</translation>
    </message>
    <message>
        <source>新账号的名称：</source>
        <translation>Name of the new account:</translation>
    </message>
    <message>
        <source>已添加账号“%1”</source>
        <translation>Account &quot;%1&quot; added</translation>
    </message>
    <message>
        <source>账号“%1”的新名称：</source>
        <translation>New name of the account &quot;%1&quot;:</translation>
    </message>
    <message>
        <source>账号“%1”已改名为“%2”</source>
        <translation>Account &quot;%1&quot; renamed to &quot;%2&quot;</translation>
    </message>
    <message>
        <source>账号“%1”已删除</source>
        <translation>Account &quot;%1&quot; removed</translation>
    </message>
    <message>
        <source>账号“%1”已被其他程序删除，本页未保存的修改没有保存。</source>
        <translation>Another program removed the account &quot;%1&quot;; the changes on this page were not saved.</translation>
    </message>
    <message>
        <source>账号</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>全部账号</source>
        <translation>All accounts</translation>
    </message>
    <message>
        <source>复制账号名称</source>
        <translation>Copy account name</translation>
    </message>
</context>
<context>
    <name>TOSForm</name>
    <message>
        <source>为服务器[%1]重装系统：</source>
        <translation>Reinstall the OS of server [%1]:</translation>
    </message>
    <message>
        <source>重新安装操作系统</source>
        <translation>Reinstall operating system</translation>
    </message>
    <message>
        <source>注意！</source>
        <translation>Warning!</translation>
    </message>
    <message>
        <source>重新安装操作系统会导致服务器现有数据全部被清除！<byte value="xd"/>
在重装之前，请你确认所有数据都已经备份。<byte value="xd"/>
<byte value="xd"/>
大约一小时后，可以向工作人员索取密码</source>
        <translation>Reinstalling the operating system erases all data on the server!<byte value="xd"/>
Before you reinstall, make sure all data has been backed up.<byte value="xd"/>
<byte value="xd"/>
After about an hour, you can ask the staff for the password</translation>
    </message>
    <message>
        <source>我已了解并且接受</source>
        <translation>I understand and accept</translation>
    </message>
    <message>
        <source>确认重装</source>
        <translation>Reinstall</translation>
    </message>
    <message>
        <source>请先了解此操作的风险</source>
        <translation>Please confirm first that you understand the risk</translation>
    </message>
    <message>
        <source>请先选择系统</source>
        <translation>Please choose an operating system first</translation>
    </message>
    <message>
        <source>重装系统会清除服务器内所有数据，<byte value="xd"/>
物理机安装大约需要一个小时，云服务器大约需要数分钟。</source>
        <translation>Reinstalling erases all data on the server;<byte value="xd"/>
it takes about an hour on a physical machine and a few minutes on a cloud server.</translation>
    </message>
</context>
<context>
    <name>ThreadGetAllServerInfo</name>
    <message>
        <source>已取消刷新全部服务器信息</source>
        <translation>Refresh of all servers cancelled</translation>
    </message>
    <message>
        <source>api反馈错误</source>
        <translation>The API reported an error</translation>
    </message>
    <message>
        <source>全部服务器信息刷新完成</source>
        <translation>All servers refreshed</translation>
    </message>
</context>
<context>
    <name>ThreadGetOneServerInfo</name>
    <message>
        <source>操作--[刷新]失败</source>
        <translation>Command [Refresh] failed</translation>
    </message>
    <message>
        <source>操作--[刷新]成功</source>
        <translation>Command [Refresh] succeeded</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
</context>
</TS>
