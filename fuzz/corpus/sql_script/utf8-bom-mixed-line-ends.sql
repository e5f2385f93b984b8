go
INSERT INTO t VALUES('—')Go

trailing line never run