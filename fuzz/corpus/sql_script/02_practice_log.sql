/* the column again: tolerated as already there */
ALTER TABLE student ADD COLUMN class_no TEXT
go
CREATE TABLE practice_log (id INTEGER PRIMARY KEY, student_id INTEGER, unit TEXT, score INTEGER)
go
