#!/usr/bin/python3
# Writes the import tests' source files into the folder given, with the
# Debian tools that make such files: xlwt for workbooks, dbf for tables.
import datetime, os, sys
import dbf, xlwt

out = sys.argv[1]

# A reader sheet with card, name and sex only; a second sheet; a Null cell.
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('读者')
for c, name in enumerate(['借书证号', '姓名', '性别']):
    sheet.write(0, c, name)
sheet.write(1, 0, '0001'); sheet.write(1, 1, '张三'); sheet.write(1, 2, '女')
sheet.write(2, 0, 2);      sheet.write(2, 1, '李四')          # sex left empty: Null
other = book.add_sheet('Sheet2')
other.write(0, 0, 'x')
book.save(os.path.join(out, 'readers.xls'))

# 250 readers.
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('Sheet1')
sheet.write(0, 0, 'dzzh'); sheet.write(0, 1, 'dzxm')
for r in range(250):
    sheet.write(r + 1, 0, '%05d' % (r + 1)); sheet.write(r + 1, 1, '读者%d' % (r + 1))
book.save(os.path.join(out, 'many.xls'))

# Books for the pool, with a date cell and a price.
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('书目')
for c, name in enumerate(['书名', '作者', 'ISBN', '单价', '出版时间']):
    sheet.write(0, c, name)
sheet.write(1, 0, '红楼梦'); sheet.write(1, 1, '曹雪芹'); sheet.write(1, 2, '7040000001')
sheet.write(1, 3, 36.5); sheet.write(1, 4, '1998')
sheet.write(2, 0, '西游记'); sheet.write(2, 2, '9787040000003')
born = xlwt.easyxf(num_format_str='YYYY-MM-DD')
sheet.write(3, 0, '水浒传'); sheet.write(3, 5, datetime.date(2001, 2, 3), born)
book.save(os.path.join(out, 'books.xls'))

# A FoxPro table of every field type it holds, text in GBK, a memo file, a
# deleted record. Every field may be Null, so the Null marks are in field order.
t = dbf.Table(os.path.join(out, 'duzhe.dbf'),
              'dzzh C(10) null; dzxm C(20) null; qk Y null; n N(8,2) null; csrq D null; '
              'yx L null; bz M null; cs I null; b B null; sj T null; f F(10,3) null',
              dbf_type='vfp', codepage='cp936')
t.open(dbf.READ_WRITE)
t.append(('0101', '王小明', 12.5, 3.25, datetime.date(1990, 1, 2), True, '北京市海淀区', 42, 1.5,
          datetime.datetime(2021, 3, 4, 5, 6, 7), 2.125))
t.append(('0102', '赵六', None, None, None, None, None, None, None, None, None))
t.append(('0103', '删除', None, None, None, None, None, None, None, None, None))
dbf.delete(t[2])
t.close()
# The dbf module leaves the binary fields of a None as zeros; FoxPro marks them
# Null in _NullFlags (one bit per nullable field, in field order): mark QK, CS
# and B of the second record so.
with open(os.path.join(out, 'duzhe.dbf'), 'r+b') as f:
    head = f.read(12)
    header_length = int.from_bytes(head[8:10], 'little')
    record_length = int.from_bytes(head[10:12], 'little')
    f.seek(header_length + record_length + record_length - 2)
    f.write(bytes([(1 << 2) | (1 << 7), 1 << 0]))

# A dBase III table with a .dbt memo file.
t = dbf.Table(os.path.join(out, 'old.dbf'), 'xm C(12); bz M; sl N(5,0); rq D', dbf_type='db3', codepage='cp936')
t.open(dbf.READ_WRITE)
t.append(('刘备', '长备注' * 100, 7, datetime.date(2000, 12, 31)))
t.append(('关羽', '', None, None))
t.close()

# A FoxPro 2 table (.fpt memo) and a Clipper table with a long character field.
t = dbf.Table(os.path.join(out, 'fox2.dbf'), 'xm C(12); bz M; sl N(5,1); rq D; f F(8,2); l L',
              dbf_type='fp', codepage='cp936')
t.open(dbf.READ_WRITE)
t.append(('诸葛亮', '出师表' * 50, 7.5, datetime.date(2001, 1, 1), 1.25, False))
t.close()
t = dbf.Table(os.path.join(out, 'long.dbf'), 'xm C(300); n N(3,0)', dbf_type='clp', codepage='cp936')
t.open(dbf.READ_WRITE)
t.append(('长' * 140, 5))
t.close()

# Files that are not what their name says.
with open(os.path.join(out, 'fake.dbf'), 'wb') as f:
    f.write('这不是数据表'.encode('gbk') * 20)
with open(os.path.join(out, 'fake.xls'), 'wb') as f:
    f.write(b'not a workbook at all' * 30)
with open(os.path.join(out, 'fake.mdb'), 'wb') as f:
    f.write(b'\0' * 4096)
# A table whose records were cut off.
with open(os.path.join(out, 'duzhe.dbf'), 'rb') as f:
    data = f.read()
with open(os.path.join(out, 'cut.dbf'), 'wb') as f:
    f.write(data[:len(data) - 40])
