/* 学生表增加班级号 */
ALTER TABLE student ADD COLUMN class_no TEXT
go
UPDATE student SET class_no = '初二(3)班'
go
