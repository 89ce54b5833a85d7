<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Login</name>
    <message>
        <source>密码错误，请您重新输入!</source>
        <translation>Wrong password. Please enter it again.</translation>
    </message>
    <message>
        <source>密码输入错误的次数超过3次，程序将自动关闭，请再次开启该系统后再进行登录!</source>
        <translation>The password was entered wrongly too many times. The program will now close; please start it again to log in.</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>登录</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>未知的数据库错误</source>
        <translation>unknown ODBC error</translation>
    </message>
    <message>
        <source>无法分配 ODBC 环境</source>
        <translation>cannot allocate an ODBC environment</translation>
    </message>
    <message>
        <source>已有一个未完成的事务</source>
        <translation>a transaction is already open</translation>
    </message>
</context>
<context>
    <name>UserEditView</name>
    <message>
        <source>用户编辑</source>
        <translation>Edit user</translation>
    </message>
    <message>
        <source>权限:</source>
        <translation>Rights:</translation>
    </message>
    <message>
        <source>用户名:</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>密码:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>密码确认:</source>
        <translation>Confirm password:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>UserManagement</name>
    <message>
        <source>密码无法保存。</source>
        <translation>The password cannot be saved.</translation>
    </message>
    <message>
        <source>是否要删除用户:%1?</source>
        <translation>Delete the user &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>用户:%1已被成功删除!</source>
        <translation>The user &quot;%1&quot; has been deleted.</translation>
    </message>
    <message>
        <source>用户:%1不存在,该用户不能被删除!</source>
        <translation>The user &quot;%1&quot; does not exist and cannot be deleted.</translation>
    </message>
    <message>
        <source>用户:%1不存在,该用户不能被编辑!</source>
        <translation>The user &quot;%1&quot; does not exist and cannot be edited.</translation>
    </message>
    <message>
        <source>密码输入不正确，请再次输入密码</source>
        <translation>The passwords do not match. Please enter the password again.</translation>
    </message>
    <message>
        <source>最后一位用户不能被删除!</source>
        <translation>The last user cannot be deleted.</translation>
    </message>
    <message>
        <source>请选择要删除的用户!</source>
        <translation>Please select the user to delete.</translation>
    </message>
    <message>
        <source>请选择要编辑的用户!</source>
        <translation>Please select the user to edit.</translation>
    </message>
    <message>
        <source>用户数据已经修改成功!</source>
        <translation>The user data has been changed.</translation>
    </message>
</context>
<context>
    <name>UserManagementView</name>
    <message>
        <source>用户管理</source>
        <translation>User management</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>User name</translation>
    </message>
    <message>
        <source>权限</source>
        <translation>Rights</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>UserRights</name>
    <message>
        <source>管理员</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>操作员</source>
        <translation>Operator</translation>
    </message>
</context>
<context>
    <name>UserRules</name>
    <message>
        <source>用户名不能为空!</source>
        <translation>The user name cannot be empty.</translation>
    </message>
    <message>
        <source>用户名含有无效的字符!</source>
        <translation>The user name contains invalid characters.</translation>
    </message>
    <message>
        <source>用户名不能包含控制字符!</source>
        <translation>The user name cannot contain control characters.</translation>
    </message>
    <message>
        <source>用户名太长,不能超过255个字节!</source>
        <translation>The user name is too long; it cannot be longer than 255 bytes.</translation>
    </message>
    <message>
        <source>该用户名已经存在,请使用其他用户名!</source>
        <translation>This user name exists already. Please use another user name.</translation>
    </message>
    <message>
        <source>最后一位用户不能被删除!</source>
        <translation>The last user cannot be deleted.</translation>
    </message>
    <message>
        <source>您已不再是管理员,不能管理用户!</source>
        <translation>You are no longer an administrator and cannot manage users.</translation>
    </message>
    <message>
        <source>最后一位管理员不能被删除!</source>
        <translation>The last administrator cannot be deleted.</translation>
    </message>
    <message>
        <source>最后一位管理员不能被改为操作员!</source>
        <translation>The last administrator cannot be made an operator.</translation>
    </message>
</context>
</TS>
