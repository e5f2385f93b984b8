CREATE TABLE practice (id INTEGER PRIMARY KEY, unit TEXT NOT NULL, score INTEGER);
INSERT INTO practice (unit, score) VALUES ('Unit 1 听力', 92), ('Unit 2 口语', 87);
