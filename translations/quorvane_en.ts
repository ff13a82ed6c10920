<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AppOptions</name>
    <message>
        <source>这一次运行的界面语言：zh（中文）或 en（英文）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--language 只能是 zh 或 en，不能是“%1”</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CliText</name>
    <message>
        <source>account set：设置账号。从终端读入用户名和密码（密码不回显），或从标准输入读两行；像“配置”页一样保存。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把密码保存在系统钥匙串中。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>把密码保存在配置文件中。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设置账号。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>quorvane-cli account: 未知的子命令“%1”（只有 set）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--keyring 和 --no-keyring 只能选一个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有读到用户名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有读到密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用户名和密码都不能为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法把密码保存到系统钥匙串：%1。配置文件保持原样；要保存在配置文件中请加上 --no-keyring。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未能从系统钥匙串删除原来的密码：%1。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置已经保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示这个命令的用法。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用法见：quorvane-cli %1 --help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少参数 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多余的参数“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>命令：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>退出码：0 完成；1 服务商答复失败（含密码错误）；2 用法、输入有误或没有设置账号；3 连不上服务商或读不懂它的答复。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>每个命令的用法：quorvane-cli 命令 --help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quorvane 的命令行：在 shell、脚本和 cron 里管理服务器。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示用法。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示版本。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务商的 API 地址（到路径为止），例如 https://127.0.0.1:8443/api_v2.php。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>除系统的以外还信任的 PEM 证书。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置文件（默认与图形界面相同）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要执行的命令（见下）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用法见：quorvane-cli --help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缺少命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有“%1”这个命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示“云服务器--全球”服务器安装时的初始 root 密码（重装后也只有初始密码）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器编号。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务商的记录里没有初始密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列出账号的全部服务器：编号、名称、IP 和状态，按分组。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只列出这一类：ds1、vs1、vs2 或 vs3。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只列出编号、名称或 IP 含有这段文字的（不分大小写）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--kind 只能是 ds1、vs1、vs2 或 vs3，不是“%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>api反馈错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法写出结果（标准输出已关闭？）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>列出可以给服务器重装的操作系统，每行一个（reinstall --os 用其中一行，或“:”之前的编号）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器编号，可以有多个。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>，没有发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>启动服务器（只用于 VPS；其他类型用 reboot 启动）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启/启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启服务器；已关机的服务器（VPS 除外）由此启动。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>关闭服务器（独立服务器不支持）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法从系统钥匙串读取账号“%1”的密码：%2。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>系统钥匙串中没有账号“%1”的密码（钥匙串可能已锁定或已更换）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请设置账号信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（quorvane-cli account set）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>操作--[刷新]失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器的类型不明，不能对它执行这个命令</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>独服不支持启动</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这类服务器用 reboot 启动（操作--启动/重启）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>独服不支持关机</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPS 不支持重装系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>独服不支持重设密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>这类服务器只能取得初始密码（initial-password）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>VPS 不支持重设密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>只有“云服务器--全球”的服务器有初始密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取操作系统列表出错，无法重装系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务商给的操作系统列表格式不对</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>向服务商取一台服务器的最新记录，像 list 一样输出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重装服务器的操作系统：服务器上现有的数据全部会被清除。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>要安装的系统：os-list 列出的一行，或“:”之前的编号。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认：我已了解并且接受，服务器内所有数据都会被清除。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请先选择系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（--os，可选的见 os-list）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重装系统会清除服务器内所有数据，物理机安装大约需要一个小时，云服务器大约需要数分钟。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有发送任何请求；确认要重装请加上 --yes。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有“%1”这个系统，可选的见 quorvane-cli os-list %2，没有发送</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重装系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置服务器的 root 密码（会重启服务器）；新密码写到标准输出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认：重置需要重启服务器，未保存的数据可能丢失。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置root密码需要重启服务器，这有可能导致未保存的数据丢失。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>没有发送任何请求；确认要重置请加上 --yes。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置root密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编号</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>状态</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>（其他）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以 JSON 输出（对象数组）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以 CSV 输出（RFC 4180）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--json 和 --csv 只能选一个</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示一台服务器的详细信息（向服务商取最新的记录）。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>以 JSON 输出：[{&quot;caption&quot;:…, &quot;value&quot;:…}, …]。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器的类型不明，没有详细信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输出的语言：zh（中文）或 en（英文）；默认随系统的语言环境。</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>运行中</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未运行</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无状态信息</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMain</name>
    <message>
        <source>服务器列表</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>服务器详情</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>外观</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>颜色：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>标准</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>深色</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语言</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>语言：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中文</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重新启动后生效</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
